/*
 * Connects the game's global lookups to one engine and disconnects them again. Wire gives the
 * engine its pictures and behaviours, builds the advertising in a static holder, and sets the
 * advert service, language and clock sources. The advertising and the clock source hold on to the
 * engine, so Unwire has to run before the engine is destroyed.
 */
#include "app/AppWiring.h"

#include <memory>
#include <string_view>

#include "app/GameBehaviours.h"
#include "art/ArtLibrary.h"
#include "controller/AdsController.h"
#include "controller/TestAdvertOverlay.h"
#include "engine/Engine.h"
#include "model/GameClock.h"
#include "platform/ads/TestModeAdsService.h"
#include "text/Translate.h"
#include "view/UIView.h"

namespace truco {

namespace {

// The advertising of the running game: test adverts of our own, in real time (they go on while
// the table is paused), reporting on the main thread, drawn over the scene by the game.
struct Advertising {
    explicit Advertising(engine::Engine& engine)
        : service(
              [&engine] { return engine.Time().unscaledTime; },
              [&engine](std::function<void()> task) { engine.MainThread().Post(std::move(task)); },
              TestModeAdsService::Options{
                  1.0,
                  2.0,
                  5.0,
                  {{AdsController::INTERSTITIALID, TestAdvert::Kind::Interstitial},
                   {AdsController::REWARDEDID, TestAdvert::Kind::RewardedVideo}}}) {}

    // Must stay ahead of overlay, which is built from it: members are made in this order and
    // destroyed in reverse.
    TestModeAdsService service;
    TestAdvertOverlay overlay{service};
};

std::unique_ptr<Advertising>& RunningAdvertising() {
    static std::unique_ptr<Advertising> advertising;
    return advertising;
}

}  // namespace

void AppWiring::Wire(engine::Engine& engine, const UIViewServices& services,
                     const OnlineServices& online) {
    engine.Sprites().SetGenerator(
        [](std::string_view path) { return art::ArtLibrary::Generate(path); });
    GameBehaviours::Register(engine, services, online);
    RunningAdvertising() = std::make_unique<Advertising>(engine);
    Advertising& advertising = *RunningAdvertising();
    AdsController::UseService(&advertising.service, services.Settings, &advertising.overlay);

    Translate::SetLanguageProvider(&UIView::LanguageOfInstance);
    engine::FrameClock* clock = &engine.Clock();
    // The lambda keeps only a pointer to the clock, so each call reads the engine's current time.
    GameClock::SetSource([clock] { return clock->Now(); });
}

void AppWiring::Unwire() {
    // The controller lets go of the service before the next line destroys it; the other order
    // would leave it a dangling pointer for a moment.
    AdsController::UseService(nullptr, nullptr);
    RunningAdvertising().reset();
    Translate::SetLanguageProvider({});
    GameClock::UseSystemClock();
}

}  // namespace truco
