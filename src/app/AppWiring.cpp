#include "app/AppWiring.h"

#include <memory>
#include <string_view>

#include "controller/AdsController.h"
#include "engine/Engine.h"
#include "model/GameClock.h"
#include "platform/ads/TestModeAdsService.h"
#include "text/Translate.h"
#include "view/GameBehaviours.h"
#include "view/UIView.h"
#include "view/art/ArtLibrary.h"

namespace truco {

namespace {

// The advertising service of the running game: test adverts of our own, in real time (they go
// on while the table is paused), reporting on the main thread.
std::unique_ptr<TestModeAdsService>& Advertising() {
    static std::unique_ptr<TestModeAdsService> service;
    return service;
}

}  // namespace

void AppWiring::Wire(engine::Engine& engine, const UIViewServices& services) {
    engine.Sprites().SetGenerator(
        [](std::string_view path) { return art::ArtLibrary::Generate(path); });
    GameBehaviours::Register(engine, services);
    engine::Engine* running = &engine;
    Advertising() = std::make_unique<TestModeAdsService>(
        [running] { return running->Time().unscaledTime; },
        [running](std::function<void()> task) { running->MainThread().Post(std::move(task)); },
        TestModeAdsService::Options{
            1.0,
            2.0,
            5.0,
            {{AdsController::INTERSTITIALID, TestAdvert::Kind::Interstitial},
             {AdsController::REWARDEDID, TestAdvert::Kind::RewardedVideo}}});
    AdsController::UseService(Advertising().get(), services.Settings);

    Translate::SetLanguageProvider(&UIView::LanguageOfInstance);
    engine::FrameClock* clock = &engine.Clock();
    GameClock::SetSource([clock] { return clock->Now(); });
}

void AppWiring::Unwire() {
    AdsController::UseService(nullptr, nullptr);
    Advertising().reset();
    Translate::SetLanguageProvider({});
    GameClock::UseSystemClock();
}

}  // namespace truco
