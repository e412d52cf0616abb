/*
 * Shows the state of the test advert service on objects of the current scene and passes button
 * presses back to it. Attach creates the objects and registers the two button operations, Refresh
 * copies the service's current advert onto them, and Detach undoes the registration and forgets
 * the scene. The overlay keeps no advert state itself, so a skip or close is seen at the next
 * Refresh.
 */
#include "controller/TestAdvertOverlay.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "platform/ads/TestModeAdsService.h"

namespace truco {

void TestAdvertOverlay::Attach(engine::Engine& engine) {
    _engine = &engine;
    _advert = &engine.Instantiate("AdsTestAdvert", engine.SceneRoot());
    // The operations capture the service and not the overlay, so they do not depend on _engine or
    // _advert.
    TestModeAdsService* service = &_service;
    engine.Operations().Register(
        "BtnSkipTestAdvert",
        [service](engine::GameObject&, engine::GameObject*) { service->Skip(); });
    engine.Operations().Register(
        "BtnCloseTestAdvert",
        [service](engine::GameObject&, engine::GameObject*) { service->Close(); });
}

// The buttons act on this service, so they go with the scene that showed them.
void TestAdvertOverlay::Detach() {
    if (_engine != nullptr) {
        _engine->Operations().Unregister("BtnSkipTestAdvert");
        _engine->Operations().Unregister("BtnCloseTestAdvert");
    }
    // With both pointers null, Refresh does nothing and a second Detach is harmless until the next
    // Attach.
    _engine = nullptr;
    _advert = nullptr;
}

bool TestAdvertOverlay::CloseByKey() {
    const TestAdvert advert = _service.Current();
    // False tells the caller that no advert was closed, either because none is full screen or
    // because it may not be closed yet.
    if (advert.kind == TestAdvert::Kind::None || !advert.canClose) {
        return false;
    }
    _service.Close();
    return true;
}

void TestAdvertOverlay::Refresh() {
    if (_advert == nullptr) {
        return;
    }
    const TestAdvert advert = _service.Current();
    engine::GameObject* banner = _advert->FindChild("imgTestBanner");
    engine::GameObject* panel = _advert->FindChild("PanelTestAdvert");
    if (banner == nullptr || panel == nullptr) {
        return;
    }
    // Scale 0 hides the banner while the object stays in place for the next Refresh to find.
    banner->SetScale(advert.bannerVisible ? 1.0f : 0.0f);
    const bool top = advert.bannerPosition == BannerPosition::TopCenter;
    // Anchors and pivot take the same point, (0.5, 1) at the top and (0.5, 0) at the bottom, so
    // the banner's own edge meets the screen's edge.
    banner->rect.anchorMin = banner->rect.anchorMax = {0.5f, top ? 1.0f : 0.0f};
    banner->rect.pivot = {0.5f, top ? 1.0f : 0.0f};
    const bool full = advert.kind != TestAdvert::Kind::None;
    panel->SetScale(full ? 1.0f : 0.0f);
    if (!full) {
        return;
    }
    const bool rewarded = advert.kind == TestAdvert::Kind::RewardedVideo;
    panel->FindChild("txtTestAdvertKind")
        ->SetText((rewarded ? "Rewarded video - " : "Interstitial - ") + advert.placementId);
    // A rewarded video with 5 seconds left shows "5"; at 0, and for an interstitial, the text is
    // empty.
    panel->FindChild("txtTestAdvertCountdown")
        ->SetText(rewarded && advert.secondsLeft > 0 ? std::to_string(advert.secondsLeft) : "");
    panel->FindChild("btnSkipTestAdvert")->SetScale(advert.canSkip ? 1.0f : 0.0f);
    panel->FindChild("btnCloseTestAdvert")->SetScale(advert.canClose ? 1.0f : 0.0f);
}

}  // namespace truco
