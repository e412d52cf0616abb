#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SilentClips.h"
#include "app/GameBehaviours.h"
#include "controller/AdsController.h"
#include "controller/GameController.h"
#include "controller/SfxController.h"
#include "engine/AtomicFile.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/headless/HeadlessBackend.h"
#include "platform/share/MemoryShareSheet.h"
#include "profile/DataUser.h"
#include "text/Translate.h"
#include "view/AnimationEvents.h"
#include "view/UIView.h"

namespace shelltest {

namespace fs = std::filesystem;

// One start of the game on a headless engine and a virtual clock, over the game's own scene
// files, with its settings in the given folder. Destroying it is quitting the game.
class GameRun {
  public:
    GameRun(const fs::path& configDir, const fs::path& cacheDir, truco::ShareSheet* share)
        : settings(configDir),
          engine(TRUCO_RESOURCES_DIR,
                 engine::FrameClock::Virtual(std::chrono::system_clock::time_point{})),
          screen(engine) {
        testkit::UseSilentClips(engine);
        truco::UIViewServices services;
        services.Settings = &settings;
        services.CacheDir = cacheDir;
        services.Share = share;
        services.Version = "9.8.7";
        services.OpenUrl = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // The table scene brings its driver, advertising and animation events, and the driver
        // reads the profile: it lives in the run's own folder, never the real user's.
        truco::GameBehaviours::Register(engine, services);
        fs::create_directories(configDir / "profile");
        truco::DataUser::SetStorage((configDir / "profile").string(), engine::AtomicFile::Write);
        truco::Translate::SetLanguageProvider(&truco::UIView::LanguageOfInstance);
        engine.LoadScene(0);
        screen.StepFrame();
    }
    ~GameRun() {
        truco::Translate::SetLanguageProvider({});
        truco::DataUser::SetStorage("", {});
    }

    truco::UIView& View() const { return *truco::UIView::Instance(); }
    truco::SfxController& Sfx() const { return *truco::SfxController::instance; }

    // Clicks an object and lets the frame that follows run (scene switches, animations).
    void Click(const std::string& name) {
        ASSERT_TRUE(engine.Click(name)) << "nothing acted on a click of " << name;
        screen.StepFrame();
    }
    void Wait(double seconds) { screen.Advance(seconds); }
    void Load(int scene) {
        engine.LoadScene(scene);
        screen.StepFrame();
    }
    engine::GameObject& Object(const std::string& name) const {
        engine::GameObject* found = engine.Find(name);
        if (found == nullptr) {
            throw std::runtime_error("no object named " + name);
        }
        return *found;
    }
    std::string TextOf(const std::string& name) const { return Object(name).Text()->value; }

    engine::SettingsStore settings;
    engine::Engine engine;
    engine::HeadlessBackend screen;
    std::vector<std::string> opened;
};

// A test's own settings and cache folders, and the debug log it wrote.
class ShellTest : public ::testing::Test {
  protected:
    ShellTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(testing::TempDir()) / ("shell-" + std::string(info->test_suite_name()) +
                                               "-" + info->name() + "-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        configDir = root / "config";
        cacheDir = root / "cache";
        engine::DebugLog::SetSink([this](const std::string& line) { log.push_back(line); });
    }
    ~ShellTest() override {
        run.reset();
        engine::DebugLog::SetSink({});
        fs::remove_all(root);
    }

    GameRun& Start() {
        run.reset();
        run = std::make_unique<GameRun>(configDir, cacheDir, &share);
        return *run;
    }
    bool Logged(const std::string& part) const {
        for (const auto& line : log) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    fs::path root;
    fs::path configDir;
    fs::path cacheDir;
    truco::MemoryShareSheet share;
    std::vector<std::string> log;
    std::unique_ptr<GameRun> run;
};

}  // namespace shelltest
