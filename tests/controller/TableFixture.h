/*
 * Builds a complete game table for a test and takes it down again. SetUp first puts the shared
 * hooks in place (profile storage, random seed, log sink, clock source, advert service), then
 * registers the behaviours, loads the single-player scene and steps one frame. Tests move virtual
 * time through the backend or RunUntil and read the outcome through the lookup helpers. The hooks
 * outlive a single test, so TearDown has to put them back, or a later test could reach into a
 * destroyed fixture.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameBehaviours.h"
#include "controller/AdsController.h"
#include "controller/GameController.h"
#include "controller/SfxController.h"
#include "controller/TestAdvertOverlay.h"
#include "engine/AtomicFile.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/headless/HeadlessBackend.h"
#include "model/GameClock.h"
#include "model/Random.h"
#include "platform/ads/TestModeAdsService.h"
#include "profile/DataUser.h"
#include "view/AnimationEvents.h"
#include "view/UIView.h"
#include "view/UIViewServices.h"

namespace truco {

// The single-player table on the headless backend and its virtual clock: its own data, config
// and cache folders, a fixed random sequence, the test-mode advertising service and the debug
// log collected. The game's clock follows the engine's, so timers and routines share one time.
class TableFixture : public ::testing::Test {
  protected:
    // This is 20,454 whole days of 86,400 seconds, so the virtual clock starts at midnight, the
    // same on every run.
    static constexpr std::int64_t START_SECONDS = 1'767'225'600;  // 2026-01-01 00:00 UTC

    // The seed is applied before the scene loads and so decides the deal. A derived fixture that
    // needs a particular course of play passes its own, as TableKeysTest does with 8.
    explicit TableFixture(std::uint64_t seed = 7) : _seed(seed) {}

    void SetUp() override {
        _root = MakeTempFolder();
        std::filesystem::create_directories(_root / "data");
        std::filesystem::create_directories(_root / "config");
        std::filesystem::create_directories(_root / "cache");
        DataUser::SetStorage((_root / "data").string(), engine::AtomicFile::Write);
        Random::Seed(_seed);
        engine::DebugLog::SetSink([this](const std::string& line) { log.push_back(line); });

        const auto start = GameClock::TimePoint{} + std::chrono::seconds(START_SECONDS);
        engine = std::make_unique<engine::Engine>(TRUCO_RESOURCES_DIR,
                                                  engine::FrameClock::Virtual(start));
        // Reads the time through the engine member, so this source works only while an engine
        // exists.
        GameClock::SetSource([this] { return engine->Clock().Now(); });
        settings = std::make_unique<engine::SettingsStore>(_root / "config");
        services.Settings = settings.get();
        services.CacheDir = _root / "cache";
        services.OpenUrl = [](const std::string&) { return true; };
        // Advert timing uses unscaled time because an open advert sets the time scale to 0; on
        // scaled time its countdown would never end.
        ads = std::make_unique<TestModeAdsService>(
            [this] { return engine->Time().unscaledTime; },
            [this](std::function<void()> task) { engine->MainThread().Post(std::move(task)); },
            TestModeAdsService::Options{
                0.5,
                1.0,
                3.0,
                {{AdsController::INTERSTITIALID, TestAdvert::Kind::Interstitial},
                 {AdsController::REWARDEDID, TestAdvert::Kind::RewardedVideo}}});
        overlay = std::make_unique<TestAdvertOverlay>(*ads);
        // The controller gets raw pointers while the fixture keeps ownership. They must be set
        // before the scene that uses them loads, and cleared before the service is destroyed.
        AdsController::UseService(ads.get(), settings.get(), overlay.get());

        GameBehaviours::Register(*engine, services);
        screen = std::make_unique<engine::HeadlessBackend>(*engine);
        engine->LoadScene(UIView::SCENE_GAME_SINGLE);
        screen->StepFrame();
    }

    void TearDown() override {
        // The backend refers to the engine, so it goes first. The engine follows while the adverts
        // its behaviours may use still exist.
        screen.reset();
        engine.reset();
        AdsController::UseService(nullptr, nullptr);
        ads.reset();
        // The sink captures this fixture, so it must not outlive it.
        engine::DebugLog::SetSink({});
        GameClock::UseSystemClock();
        Random::SeedFromDevice();
        DataUser::SetStorage("", {});
        // With an error code, remove_all reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    static std::filesystem::path MakeTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "truco-table-XXXXXX").string();
        // mkdtemp writes its chosen characters over the six X's in place, so pattern holds the
        // real path afterwards. The folder is new on each call, which keeps tests that run side by
        // side apart.
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        return pattern;
    }

    UIView& View() const { return *UIView::Instance(); }
    GameController& Driver() const { return *engine->FindBehaviour<GameController>(); }
    Truco& Game() const { return Driver().Game; }
    // Throws on an unknown name, so a misspelt or missing object fails the test by name. Exists is
    // the way to ask whether an object is there.
    engine::GameObject& Object(std::string_view name) const {
        engine::GameObject* found = engine->Find(name);
        if (found == nullptr) {
            throw std::runtime_error("no object " + std::string(name));
        }
        return *found;
    }
    bool Exists(std::string_view name) const { return engine->Find(name) != nullptr; }
    // False for an object without a button, while a missing object still throws.
    bool Interactable(std::string_view name) const {
        engine::GameObject& o = Object(name);
        return o.Button() != nullptr && o.Button()->interactable;
    }
    bool Shown(std::string_view name) const { return Object(name).IsShown(); }
    const std::string& TextOf(std::string_view name) const { return Object(name).AddText().value; }
    const std::string& SpriteOf(std::string_view name) const {
        return Object(name).AddImage().sprite;
    }

    // Steps frames until done() holds, at most maxSeconds of virtual time. The match stands
    // still behind an advert, so the person closes each interstitial as it comes.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
        // The advert check runs before done on each poll. Rewarded videos are left open, and a
        // test that wants an interstitial to stay must step the backend itself.
        return screen->RunUntil(
            [&] {
                if (ads->Current().kind == TestAdvert::Kind::Interstitial) {
                    ads->Close();
                }
                return done();
            },
            maxSeconds);
    }
    bool RunUntilStatus(Status status, double maxSeconds = 30) {
        return RunUntil([&] { return Game().Status == status; }, maxSeconds);
    }
    // Waits until the person may choose a card of the hand.
    bool RunUntilPersonPlays(double maxSeconds = 60) {
        return RunUntil(
            [&] {
                return Game().Status == Status::Playing && View().EnableHumanPlayed &&
                       !View().AnimationHappen && Object("PanelHand").ChildCount() > 0;
            },
            maxSeconds);
    }
    // The index must be below the panel's child count; a successful RunUntilPersonPlays guarantees
    // at least one card.
    engine::GameObject& HandCard(std::size_t index) const {
        return *Object("PanelHand").Child(index);
    }

    bool Logged(const std::string& part) const {
        for (const auto& line : log) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessBackend> screen;
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<TestModeAdsService> ads;
    std::unique_ptr<TestAdvertOverlay> overlay;
    UIViewServices services;
    std::vector<std::string> log;

  private:
    std::uint64_t _seed;
    std::filesystem::path _root;
};

}  // namespace truco
