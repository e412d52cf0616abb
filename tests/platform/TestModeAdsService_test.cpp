/*
 * Runs the test-mode advert service against a hand-set clock and a hand-run task queue. Time
 * passes only when a test changes the clock and polls, and a report reaches the listener only when
 * the queue is drained. The usual path is to initialise, wait out the start delay and the load
 * delay, show an advert, close or skip it, and then read the listener's log of events. The tests
 * also cover refused starts, failed shows, the banner, and reports whose receiver or service has
 * gone before they are delivered.
 */
#include "platform/ads/TestModeAdsService.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ads/AdsListener.h"

namespace truco {
namespace {

struct RecordingListener : AdsListener {
    std::vector<std::string> events;
    std::function<void()> onFinished;

    void OnAdReady(const std::string& id) override { events.push_back("ready " + id); }
    void OnAdError(const std::string&) override { events.push_back("error"); }
    void OnAdStarted(const std::string& id) override { events.push_back("started " + id); }
    void OnAdFinished(const std::string& id, ShowResult result) override {
        events.push_back("finished " + id + " " + ShowResultName(result));
        if (onFinished) {
            onFinished();
        }
    }
};

// A virtual clock and a main-thread queue that the test runs by hand, so that every report is
// seen to arrive later and never inside the call that caused it.
class TestModeAdsServiceTest : public testing::Test {
  protected:
    double now = 100;
    std::vector<std::function<void()>> queue;
    RecordingListener listener;
    // The numbers are the start delay, the load delay and the length of a rewarded video, in
    // seconds, as the tests below measure them. Both lambdas reach into the fixture, so the clock,
    // the queue and the listener are declared above the service: they are built before it and
    // destroyed after it.
    TestModeAdsService service{
        [this] { return now; },
        [this](std::function<void()> task) { queue.push_back(std::move(task)); },
        TestModeAdsService::Options{1.0,
                                    2.0,
                                    5.0,
                                    {{"video", TestAdvert::Kind::Interstitial},
                                     {"rewardedVideo", TestAdvert::Kind::RewardedVideo}}}};

    void SetUp() override { service.AddListener(listener); }

    // Takes the waiting tasks out before running them. A task that posts another one then appends
    // to the fresh queue instead of the vector being walked, and the new task waits for the next
    // run.
    void RunMainThread() {
        auto tasks = std::move(queue);
        queue.clear();
        for (auto& task : tasks) {
            task();
        }
    }
    // Poll comes first because it is what notices that a delay has run out; the reports it posts
    // are then delivered in the same step.
    void AdvanceTo(double t) {
        now = t;
        service.Poll();
        RunMainThread();
    }
    // Two steps are needed, since loading begins only once the start is done: from 100 the service
    // is initialised at 101 and its adverts are ready at 103. The ready reports are cleared so
    // that a test sees only its own events.
    void MakeReady() {
        service.Initialize("1234567", true);
        AdvanceTo(now + 1.0);
        AdvanceTo(now + 2.0);
        listener.events.clear();
    }
};

TEST_F(TestModeAdsServiceTest, InitialisesAfterItsDelayAndThenLoadsEveryPlacement) {
    service.Initialize("1234567", true);
    AdvanceTo(100.9);
    EXPECT_FALSE(service.IsInitialized());
    AdvanceTo(101.0);
    EXPECT_TRUE(service.IsInitialized());
    // Being initialised is not yet being ready: the load started at 101 and needs two more
    // seconds, so 102.9 is still too early and 103.0 is enough.
    EXPECT_FALSE(service.IsReady("video"));
    AdvanceTo(102.9);
    EXPECT_TRUE(listener.events.empty());
    AdvanceTo(103.0);
    EXPECT_TRUE(service.IsReady("video"));
    EXPECT_TRUE(service.IsReady("rewardedVideo"));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"ready video", "ready rewardedVideo"}));
}

TEST_F(TestModeAdsServiceTest, RefusesToStartOutsideTestModeOrWithoutAnAccount) {
    // Each refused call gives one error report, and even at 200, long after the start delay,
    // nothing has been initialised.
    service.Initialize("1234567", false);
    service.Initialize("", true);
    AdvanceTo(200);
    EXPECT_FALSE(service.IsInitialized());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"error", "error"}));
}

TEST_F(TestModeAdsServiceTest, InterstitialShowsUntilClosedAndThenLoadsAgain) {
    MakeReady();
    service.Show("video");
    EXPECT_TRUE(listener.events.empty()) << "reports arrive on the main thread, later";
    RunMainThread();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"started video"}));
    EXPECT_EQ(service.Current().kind, TestAdvert::Kind::Interstitial);
    EXPECT_TRUE(service.Current().canClose);
    // Showing uses up the loaded advert, so the placement is not ready again until a new load has
    // run after the close.
    EXPECT_FALSE(service.IsReady("video"));

    service.Close();
    RunMainThread();
    EXPECT_EQ(service.Current().kind, TestAdvert::Kind::None);
    EXPECT_EQ(listener.events.back(), "finished video Finished");
    AdvanceTo(now + 2.0);
    EXPECT_TRUE(service.IsReady("video"));
}

TEST_F(TestModeAdsServiceTest, RewardedVideoCountsDownAndEndsSkippedOrFinished) {
    struct Case {
        double watched;
        bool skip;
        const char* result;
    };
    // Watching 2 of the 5 seconds leaves 3, so the video can be skipped but not closed. Watching
    // all 5 leaves 0, and then it can be closed but not skipped.
    for (const Case c : {Case{2.0, true, "Skipped"}, Case{5.0, false, "Finished"}}) {
        SCOPED_TRACE(c.result);
        listener.events.clear();
        if (!service.IsInitialized()) {
            MakeReady();
        } else {
            // The second round reuses the service, whose rewarded video was spent in the first
            // one, so it only waits the two seconds of the new load.
            AdvanceTo(now + 2.0);
            listener.events.clear();
        }
        service.Show("rewardedVideo");
        // The countdown can be read straight after the call; only the reports wait for the queue.
        EXPECT_EQ(service.Current().secondsLeft, 5);
        AdvanceTo(now + c.watched);
        TestAdvert shown = service.Current();
        EXPECT_EQ(shown.secondsLeft, static_cast<int>(5 - c.watched));
        EXPECT_EQ(shown.canClose, !c.skip);
        if (c.skip) {
            service.Close();  // not watched to the end yet: closing is not offered
            EXPECT_EQ(service.Current().kind, TestAdvert::Kind::RewardedVideo);
            service.Skip();
        } else {
            service.Skip();  // nothing left to skip
            EXPECT_EQ(service.Current().kind, TestAdvert::Kind::RewardedVideo);
            service.Close();
        }
        RunMainThread();
        EXPECT_EQ(listener.events.back(), std::string("finished rewardedVideo ") + c.result);
    }
}

TEST_F(TestModeAdsServiceTest, ShowingWhatCannotShowReportsFailed) {
    service.Show("video");  // not initialised
    RunMainThread();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"error", "finished video Failed"}));
    MakeReady();
    // The three calls run before the queue is drained. The unknown placement fails, the video
    // takes the screen, and the rewarded video fails because the screen is taken, so the started
    // report lands between the two failures.
    service.Show("banner?");
    service.Show("video");
    service.Show("rewardedVideo");  // another advert is on screen
    RunMainThread();
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"error", "finished banner? Failed", "started video",
                                        "error", "finished rewardedVideo Failed"}));
}

TEST_F(TestModeAdsServiceTest, BannerShowsOnlyOnceInitialisedAndHidesWithoutLosingItsPlace) {
    service.SetBannerPosition(BannerPosition::TopCenter);
    service.ShowBanner("bannerPlacement");
    RunMainThread();
    EXPECT_FALSE(service.Current().bannerVisible);
    // The position was set before initialisation and is not set again, yet the banner shown after
    // this uses it.
    MakeReady();
    service.ShowBanner("bannerPlacement");
    EXPECT_TRUE(service.Current().bannerVisible);
    EXPECT_EQ(service.Current().bannerPosition, BannerPosition::TopCenter);
    service.HideBanner();
    EXPECT_FALSE(service.Current().bannerVisible);
    EXPECT_EQ(service.Current().bannerPlacement, "bannerPlacement");
}

TEST_F(TestModeAdsServiceTest, ReportsQueuedForARemovedListenerOrAGoneServiceAreDropped) {
    RecordingListener other;
    service.AddListener(other);
    // The fixture's listener was added first, so it hears of the finish first and removes the
    // other one while that report is still due to it.
    listener.onFinished = [&] { service.RemoveListener(other); };
    MakeReady();
    other.events.clear();
    // Show and Close run back to back without draining the queue, so both reports are still
    // waiting when delivery begins.
    service.Show("video");
    service.Close();
    RunMainThread();
    EXPECT_EQ(other.events, (std::vector<std::string>{"started video"}));

    // Declared outside the block because these tasks have to outlive the service that posted them;
    // they run only after it has been destroyed.
    std::vector<std::function<void()>> late;
    {
        TestModeAdsService gone([] { return 0.0; },
                                [&](std::function<void()> t) { late.push_back(std::move(t)); }, {});
        gone.AddListener(listener);
        gone.Initialize("", true);
    }
    listener.events.clear();
    for (auto& task : late) {
        task();
    }
    EXPECT_TRUE(listener.events.empty());
}

}  // namespace
}  // namespace truco
