#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "platform/ads/AdsListener.h"
#include "view/Adverts.h"

namespace engine {
class SettingsStore;
}

namespace truco {

class AdsService;
class AdvertOverlay;

// The game's only contact with the advertising service: the banner of the main menu and of the
// paused table, the interstitial between hands and the rewarded video offered after a won
// match, worth REWARD_WATCH_AD gold coins. One lives on an object named "AdsController" in the
// main menu and in both tables.
class AdsController : public engine::Behaviour, public AdsListener, public Adverts {
  public:
    static constexpr const char* MYBANNERID = "bannerPlacement";
    static constexpr const char* INTERSTITIALID = "video";
    static constexpr const char* REWARDEDID = "rewardedVideo";
    static constexpr int REWARD_WATCH_AD = 15;
    // The account id and the test-mode flag are settings of the deployment, kept in the
    // settings store under these keys.
    static constexpr const char* KEY_GAMEID = "AdsGameId";
    static constexpr const char* KEY_TESTMODE = "AdsTestMode";
    static constexpr int DEFAULT_GAMEID = 4417001;
    static constexpr int DEFAULT_TESTMODE = 1;
    static constexpr double BANNER_RETRY_SECONDS = 0.5;

    // The service and the settings every AdsController uses; the app chooses the service and
    // installs it at start, with the overlay that draws its adverts when the device does not.
    // Without a service every advert is skipped as not ready.
    static void UseService(AdsService* service, engine::SettingsStore* settings,
                           AdvertOverlay* overlay = nullptr);
    static AdsService* Service();

    std::string MYPLACEMENTID = REWARDEDID;

    void Start() override;
    void Update(float deltaTime) override;
    void OnDestroy() override;

    void ShowBanner();
    static void HideBanner();
    static void ShowInterstitialAd();

    // What the screens ask for.
    void ShowBannerAd() override { ShowBanner(); }
    void HideBannerAd() override { HideBanner(); }
    void ShowInterstitial() override;
    bool FullScreenShown() const override { return FullScreenAdvertShown(); }
    void AfterFullScreen(std::function<void()> then) override;
    // Whether a full-screen advert (interstitial or rewarded video) is on screen: from the
    // moment the game shows it until the service reports its end.
    static bool FullScreenAdvertShown();
    // The action of the table's reward button.
    void ShowRewardedVideo();

    void OnAdReady(const std::string& placementId) override;
    void OnAdError(const std::string& message) override;
    void OnAdStarted(const std::string& placementId) override;
    void OnAdFinished(const std::string& placementId, ShowResult result) override;

    static std::string GameId();
    static bool TestMode();

  private:
    // Follows the full-screen adverts in every scene, whether or not this controller listens
    // for the reward.
    class FullScreenWatch final : public AdsListener {
      public:
        void OnAdReady(const std::string&) override {}
        void OnAdError(const std::string&) override {}
        void OnAdStarted(const std::string& placementId) override;
        void OnAdFinished(const std::string& placementId, ShowResult result) override;
    };

    void ShowBannerWhenInitialized();
    // The table stands still behind a full-screen advert, as the pause button stops it, and
    // what waited for the advert runs once it is gone.
    void FollowFullScreen();
    void PauseBehindAdvert();
    void ResumeAfterAdvert();

    FullScreenWatch _watch;
    bool _watching = false;
    bool _pausedByAdvert = false;
    double _scaleBeforeAdvert = 1;
    std::vector<std::function<void()>> _afterAdvert;

    // The overlay this controller attached to its scene, if any.
    AdvertOverlay* _overlay = nullptr;

    bool _listening = false;
    bool _rewardOperation = false;
};

}  // namespace truco
