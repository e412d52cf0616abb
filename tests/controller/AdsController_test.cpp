#include "controller/AdsController.h"

#include <gtest/gtest.h>

#include "controller/TableFixture.h"
#include "profile/DataUser.h"

namespace truco {
namespace {

class AdsControllerTest : public TableFixture {
  protected:
    // The test service starts half a second after the scene and loads its adverts a second later.
    void WaitForAdverts() {
        ASSERT_TRUE(RunUntil([&] { return ads->IsReady(AdsController::REWARDEDID); }, 5));
    }
    // The reward button sits on the end panel, offered after a won match.
    void OfferReward() {
        Object("PanelEndGame").SetScale(1);
        View().EnableBtnReward();
    }
};

TEST_F(AdsControllerTest, AWatchedRewardedVideoAddsFifteenGoldCoinsToTheStoredProfile) {
    WaitForAdverts();
    const int before = DataUser::Load().CoinsGold();
    OfferReward();
    ASSERT_TRUE(screen->Click("btnReward"));
    EXPECT_FALSE(Interactable("btnReward"));
    screen->StepFrame();
    EXPECT_EQ(Object("PanelTestAdvert").Scale().x, 1) << "the test advert covers the table";
    EXPECT_FALSE(TextOf("txtTestAdvertCountdown").empty());
    screen->Advance(3.1);
    ASSERT_TRUE(screen->Click("btnCloseTestAdvert"));
    screen->StepFrame();
    screen->StepFrame();
    EXPECT_EQ(DataUser::Load().CoinsGold(), before + AdsController::REWARD_WATCH_AD);
    EXPECT_EQ(TextOf("textGoldCoin"), "x " + std::to_string(before + 15));
    EXPECT_EQ(Object("PanelTestAdvert").Scale().x, 0);
}

TEST_F(AdsControllerTest, ASkippedOrFailedVideoGrantsNothing) {
    WaitForAdverts();
    const int before = DataUser::Load().CoinsGold();
    OfferReward();
    screen->Click("btnReward");
    screen->StepFrame();
    ASSERT_TRUE(screen->Click("btnSkipTestAdvert"));
    screen->Advance(0.1);
    EXPECT_EQ(DataUser::Load().CoinsGold(), before);

    OfferReward();
    screen->Click("btnReward");  // the video is loading again: not ready
    screen->StepFrame();
    EXPECT_FALSE(Interactable("btnReward"));
    EXPECT_TRUE(Logged("Rewarded video is not ready at the moment! Please try again later!"));
    EXPECT_EQ(DataUser::Load().CoinsGold(), before);
}

TEST_F(AdsControllerTest, BetweenHandsAnInterstitialComesEverySecondHandAndAtTheEnd) {
    WaitForAdverts();
    struct Case {
        int hands;
        Status status;
        bool shown;
    };
    for (const Case c : {Case{0, Status::Waiting, true}, Case{3, Status::Waiting, false},
                         Case{4, Status::Waiting, true}, Case{3, Status::EndGame, true}}) {
        SCOPED_TRACE(c.hands);
        Truco match;
        match.CreatePlayers("Ana", {1, 2, 3});
        for (int hand = 0; hand < c.hands; ++hand) {
            match.ShufflingCards();
        }
        match.Status = c.status;
        View().ShowCommonAd(match);
        EXPECT_EQ(ads->Current().kind == TestAdvert::Kind::Interstitial, c.shown);
        if (c.shown) {
            ads->Close();
            screen->Advance(1.1);  // loaded again
        }
    }
}

TEST_F(AdsControllerTest, ThePausedTableShowsTheBannerAndResumingHidesIt) {
    WaitForAdverts();
    ASSERT_TRUE(RunUntilStatus(Status::Playing, 60));
    screen->Click("btnPause");
    screen->StepFrame();
    EXPECT_TRUE(ads->Current().bannerVisible);
    EXPECT_EQ(Object("imgTestBanner").Scale().x, 1);
    screen->Click("btnPause");
    screen->StepFrame();
    EXPECT_FALSE(ads->Current().bannerVisible);
}

// The test advert's buttons act on the overlay of the scene that showed them; a later scene
// brings its own, and a service the app took away (at quitting) is left alone as the scene ends.
TEST_F(AdsControllerTest, TheTestAdvertGoesWithItsSceneAndOutlivesNoService) {
    WaitForAdverts();
    EXPECT_TRUE(engine->Operations().Has("BtnSkipTestAdvert"));
    engine->LoadScene(UIView::SCENE_MAIN_MENU);
    screen->StepFrame();
    EXPECT_TRUE(engine->Operations().Has("BtnCloseTestAdvert")) << "the menu's own advert";
    EXPECT_NE(engine->Find("PanelTestAdvert"), nullptr);

    AdsController::UseService(nullptr, nullptr);
    overlay.reset();
    engine->LoadScene(UIView::SCENE_CONFIGURATION);
    screen->StepFrame();
    EXPECT_EQ(engine->Find("PanelTestAdvert"), nullptr);
}

}  // namespace
}  // namespace truco
