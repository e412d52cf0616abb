/*
 * Connects a scene to the advert service and stops game time while a full-screen advert is up.
 * Start registers listeners and attaches the overlay, Update polls the service and then pauses or
 * resumes to match, and OnDestroy undoes what Start set up. Whether such an advert is showing is
 * one flag shared by all controllers: the show methods or a start report set it, and a finish
 * report or UseService clears it. UseService has to supply the service before Start, which
 * otherwise skips the listeners, overlay and banner.
 */
#include "controller/AdsController.h"

#include <atomic>

#include "controller/AdvertOverlay.h"
#include "controller/SfxController.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Key.h"
#include "engine/SettingsStore.h"
#include "platform/ads/AdsService.h"
#include "profile/DataUser.h"
#include "profile/User.h"
#include "view/UIView.h"

namespace truco {

namespace {

// Shared across scenes, so a new controller finds the same service. Any of them may be null, and
// each is swapped on its own, not as a set.
std::atomic<AdsService*> g_service{nullptr};
std::atomic<engine::SettingsStore*> g_settings{nullptr};
std::atomic<AdvertOverlay*> g_overlay{nullptr};
// Touched on the main thread only, where adverts are shown and their reports arrive.
bool g_fullScreen = false;

// Everything but the banner counts as full screen, so a new placement pauses the game unless it is
// excluded here.
bool IsFullScreenPlacement(const std::string& placementId) {
    return placementId != AdsController::MYBANNERID;
}

}  // namespace

void AdsController::UseService(AdsService* service, engine::SettingsStore* settings,
                               AdvertOverlay* overlay) {
    g_service.store(service);
    g_settings.store(settings);
    g_overlay.store(overlay);
    // An advert of the previous service may send no finish report any more, so its flag must not
    // carry over.
    g_fullScreen = false;
}

AdsService* AdsController::Service() {
    return g_service.load();
}

std::string AdsController::GameId() {
    // Loaded once into a local, so the null test and the call use the same pointer.
    engine::SettingsStore* settings = g_settings.load();
    return std::to_string(settings != nullptr ? settings->GetInt(KEY_GAMEID, DEFAULT_GAMEID)
                                              : DEFAULT_GAMEID);
}

bool AdsController::TestMode() {
    engine::SettingsStore* settings = g_settings.load();
    return (settings != nullptr ? settings->GetInt(KEY_TESTMODE, DEFAULT_TESTMODE)
                                : DEFAULT_TESTMODE) != 0;
}

void AdsController::Start() {
    AdsService* service = Service();
    const int scene = GetEngine().CurrentScene();
    if (scene == UIView::SCENE_GAME_SINGLE) {
        // Registered even without a service, so the operation exists and merely logs. The lambda
        // holds this controller, hence the matching Unregister in OnDestroy.
        GetEngine().Operations().Register(
            "ShowRewardedVideo",
            [this](engine::GameObject&, engine::GameObject*) { ShowRewardedVideo(); });
        _rewardOperation = true;
        if (service != nullptr) {
            service->AddListener(*this);
            _listening = true;
        }
        if (UIView* view = UIView::Instance()) {
            view->DisableBtnReward();
        }
    }
    if (service == nullptr) {
        return;
    }
    // Listeners are added before Initialize so that a report sent during it is not missed.
    service->AddListener(_watch);
    _watching = true;
    // Kept to be compared with g_overlay before later use; once UseService has replaced the
    // overlay, the old pointer may no longer be valid.
    _overlay = g_overlay.load();
    if (_overlay != nullptr) {
        _overlay->Attach(GetEngine());
    }
    service->Initialize(GameId(), TestMode());
    if (scene == UIView::SCENE_MAIN_MENU) {
        service->SetBannerPosition(BannerPosition::TopCenter);
        ShowBannerWhenInitialized();
    }
}

void AdsController::Update(float /*deltaTime*/) {
    if (AdsService* service = Service()) {
        // Polled first, so a finish report delivered here ends the pause in the same update.
        service->Poll();
    }
    if (_overlay != nullptr && _overlay == g_overlay.load()) {
        _overlay->Refresh();
    }
    FollowFullScreen();
}

void AdsController::FollowFullScreen() {
    engine::Engine& engine = GetEngine();
    if (!FullScreenAdvertShown()) {
        ResumeAfterAdvert();
        return;
    }
    PauseBehindAdvert();
    const bool closeKey =
        engine.WasPressed(engine::Key::Enter) || engine.WasPressed(engine::Key::Escape);
    if (closeKey && _overlay != nullptr && _overlay == g_overlay.load()) {
        _overlay->CloseByKey();
    }
}

void AdsController::PauseBehindAdvert() {
    // A second pass would save the scale of 0 as the one to restore and leave the game frozen.
    if (_pausedByAdvert) {
        return;
    }
    _pausedByAdvert = true;
    _scaleBeforeAdvert = GetEngine().TimeScale();
    GetEngine().SetTimeScale(0);
}

void AdsController::ResumeAfterAdvert() {
    if (!_pausedByAdvert) {
        return;
    }
    // Cleared, and the time scale restored, before the callbacks run, so a callback that opens
    // another advert can pause afresh.
    _pausedByAdvert = false;
    GetEngine().SetTimeScale(_scaleBeforeAdvert);
    std::vector<std::function<void()>> waiting;
    // Emptying the member first lets a callback call AfterFullScreen again without changing the
    // list being walked.
    waiting.swap(_afterAdvert);
    for (const auto& then : waiting) {
        GetEngine().Guarded("after the advert", &Object(), then);
    }
}

void AdsController::AfterFullScreen(std::function<void()> then) {
    if (!FullScreenAdvertShown()) {
        then();
        return;
    }
    // ResumeAfterAdvert returns early unless the pause is recorded, so without this call an advert
    // that ends before the next Update would leave the callback waiting.
    PauseBehindAdvert();
    _afterAdvert.push_back(std::move(then));
}

// Also asks for a service, since without one no finish report could come to clear the flag.
bool AdsController::FullScreenAdvertShown() {
    return g_fullScreen && Service() != nullptr;
}

void AdsController::FullScreenWatch::OnAdStarted(const std::string& placementId) {
    if (IsFullScreenPlacement(placementId)) {
        g_fullScreen = true;
    }
}

// Clears the flag whatever the result, so a failed advert releases the game too.
void AdsController::FullScreenWatch::OnAdFinished(const std::string& placementId,
                                                  ShowResult /*result*/) {
    if (IsFullScreenPlacement(placementId)) {
        g_fullScreen = false;
    }
}

void AdsController::OnDestroy() {
    // Ends the banner retry, whose callback holds this controller.
    GetEngine().Routines().StopAll(this);
    if (_rewardOperation) {
        GetEngine().Operations().Unregister("ShowRewardedVideo");
        _rewardOperation = false;
    }
    // An overlay the app has since taken away (at quitting) is gone with its service.
    if (_overlay != nullptr && _overlay == g_overlay.load()) {
        _overlay->Detach();
    }
    _overlay = nullptr;
    // What waited for the advert belonged to this scene; the next one starts unpaused.
    _afterAdvert.clear();
    // Restores the scale directly because ResumeAfterAdvert is the path that runs callbacks.
    if (_pausedByAdvert) {
        _pausedByAdvert = false;
        GetEngine().SetTimeScale(_scaleBeforeAdvert);
    }
    // The service may have been withdrawn since Start, so it is fetched again and the removal
    // skipped when it is null.
    if (_watching) {
        if (AdsService* service = Service()) {
            service->RemoveListener(_watch);
        }
        _watching = false;
    }
    if (_listening) {
        if (AdsService* service = Service()) {
            service->RemoveListener(*this);
        }
        _listening = false;
    }
}

// Reschedules itself after BANNER_RETRY_SECONDS until the service is initialized or gone.
void AdsController::ShowBannerWhenInitialized() {
    AdsService* service = Service();
    if (service == nullptr) {
        return;
    }
    if (service->IsInitialized()) {
        service->ShowBanner(MYBANNERID);
        return;
    }
    GetEngine().StartRoutine(
        this, [] {}, BANNER_RETRY_SECONDS, [this] { ShowBannerWhenInitialized(); });
}

void AdsController::ShowBanner() {
    ShowBannerWhenInitialized();
}

void AdsController::HideBanner() {
    if (AdsService* service = Service()) {
        service->HideBanner();
    }
}

void AdsController::ShowInterstitialAd() {
    AdsService* service = Service();
    if (service != nullptr && service->IsReady(INTERSTITIALID)) {
        // Set before Show, so that a finish reported from within Show can still clear it; set
        // afterwards, it would stay true.
        g_fullScreen = true;
        service->Show(INTERSTITIALID);
        return;
    }
    engine::DebugLog::Write("Interstitial ad not ready at the moment! Please try again later!");
}

void AdsController::ShowInterstitial() {
    ShowInterstitialAd();
    // Asks the flag, because the advert may not have been ready or may already be over. Pausing
    // here avoids waiting for the next Update.
    if (FullScreenAdvertShown()) {
        PauseBehindAdvert();
    }
}

void AdsController::ShowRewardedVideo() {
    if (UIView* view = UIView::Instance()) {
        // Disabled whether or not a video is ready; the coins are granted separately in
        // OnAdFinished.
        view->DisableBtnReward();
    }
    AdsService* service = Service();
    if (service != nullptr && service->IsReady(MYPLACEMENTID)) {
        g_fullScreen = true;
        PauseBehindAdvert();
        service->Show(MYPLACEMENTID);
        return;
    }
    engine::DebugLog::Write("Rewarded video is not ready at the moment! Please try again later!");
}

void AdsController::OnAdReady(const std::string& /*placementId*/) {}
void AdsController::OnAdError(const std::string& /*message*/) {}
void AdsController::OnAdStarted(const std::string& /*placementId*/) {}

void AdsController::OnAdFinished(const std::string& placementId, ShowResult result) {
    if (result == ShowResult::Failed) {
        engine::DebugLog::Write("The ad did not finish due to an error.");
        return;
    }
    // Finish reports of other placements reach this listener too, so both the result and the
    // placement must match before any coins are paid.
    if (result != ShowResult::Finished || placementId != REWARDEDID) {
        return;
    }
    User user = DataUser::Load();
    user.EarnCoinGold(REWARD_WATCH_AD);
    // Saved before the view and the sound are touched, as either may be absent and the reward must
    // not depend on them.
    DataUser::Save(user);
    if (UIView* view = UIView::Instance()) {
        view->UpdateCoinsGems(user);
        view->DisableBtnReward();
    }
    if (SfxController::instance != nullptr) {
        SfxController::instance->EarnGoldCoinsAd();
    }
}

}  // namespace truco
