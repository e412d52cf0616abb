#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/AdsService.h"
#include "platform/ads/TestAdvert.h"

namespace truco {

// An advertising service of our own that behaves as a real one does in test mode: it becomes
// initialised a moment after Initialize, loads an advert for each placement a while later,
// shows test adverts (an interstitial that may be closed, a rewarded video with a countdown
// that may be skipped) and reports to its listeners through the injected post function, which
// the game backs with its main-thread queue. Time comes from the injected clock, so tests run
// it on a virtual one.
class TestModeAdsService final : public AdsService {
  public:
    using Clock = std::function<double()>;  // seconds, never going back
    using Task = std::function<void()>;
    using Post = std::function<void(Task)>;

    struct PlacementSetup {
        std::string id;
        TestAdvert::Kind kind = TestAdvert::Kind::Interstitial;
    };
    struct Options {
        double initializeDelay = 1.0;  // seconds from Initialize to initialised
        double loadDelay = 2.0;        // seconds to load an advert, at start and after each show
        double rewardedLength = 5.0;   // seconds of a rewarded video
        std::vector<PlacementSetup> placements;
    };

    TestModeAdsService(Clock clock, Post post, Options options);
    ~TestModeAdsService() override;

    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsInitialized() const override;
    void AddListener(AdsListener& listener) override;
    void RemoveListener(AdsListener& listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void SetBannerPosition(BannerPosition position) override;
    void ShowBanner(const std::string& placementId) override;
    void HideBanner() override;
    void Poll() override;

    // What is on screen now, for the game to draw.
    TestAdvert Current() const;
    const std::string& GameId() const { return _gameId; }
    // The person leaves the advert early: a rewarded video ends Skipped. Ignored when nothing
    // that can be skipped is showing.
    void Skip();
    // The person closes the advert: an interstitial at any time, a rewarded video once it has
    // been watched to the end; both end Finished.
    void Close();

  private:
    struct Placement {
        PlacementSetup setup;
        bool ready = false;
        bool loading = false;
        double readyAt = 0;
    };
    struct Listeners;

    Placement* Find(const std::string& placementId);
    const Placement* Find(const std::string& placementId) const;
    void StartLoading(Placement& placement, double now);
    std::string EndAdvert(double now);  // the placement that was showing
    void UpdateCountdown(double now);
    void Report(std::function<void(AdsListener&)> call);
    void ReportFailure(const std::string& placementId, const std::string& message);

    Clock _clock;
    Post _post;
    Options _options;
    std::shared_ptr<Listeners> _listeners;

    mutable std::mutex _mutex;
    std::string _gameId;
    bool _initializing = false;
    bool _initialized = false;
    double _initializedAt = 0;
    std::vector<Placement> _placements;
    TestAdvert _current;
    double _videoEndsAt = 0;
};

}  // namespace truco
