#include <CLI/CLI.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/AppWiring.h"
#include "app/StartupClock.h"
#include "engine/AppPaths.h"
#include "engine/Browser.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "engine/headless/HeadlessBackend.h"
#include "platform/share/DesktopShareSheet.h"
#include "view/UIView.h"

namespace {

struct Options {
    std::filesystem::path ResourcesDir = TRUCO_RESOURCES_DIR;
    std::filesystem::path DataDir;
    std::filesystem::path ConfigDir;
    std::filesystem::path CacheDir;
    bool Headless = false;
    int Frames = -1;
    std::filesystem::path Screenshot;
    int Scene = 0;
    std::optional<int> Language;
    std::vector<std::string> Clicks;
    int Width = 1280;
    int Height = 720;
};

void ParseOptions(CLI::App& cli, Options& options) {
    cli.add_option("--resources", options.ResourcesDir, "Folder of the scenes and templates")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", options.DataDir, "Folder of the profile");
    cli.add_option("--config-dir", options.ConfigDir, "Folder of the settings");
    cli.add_option("--cache-dir", options.CacheDir, "Folder of the shared screenshot");
    cli.add_flag("--headless", options.Headless, "Run without a window, on a virtual clock");
    cli.add_option("--frames", options.Frames, "Quit after this many frames")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", options.Screenshot, "Save a PNG of the last frame");
    cli.add_option("--scene", options.Scene, "Go to this scene after the main menu")
        ->check(CLI::Range(0, truco::UIView::SCENE_COUNT - 1));
    cli.add_option("--language", options.Language,
                   "Store this language (0 English .. 5 German) before starting")
        ->check(CLI::Range(0, truco::UIView::LANGUAGE_COUNT - 1));
    cli.add_option("--click", options.Clicks,
                   "Click these objects by name, one every half second, after the start");
    cli.add_option("--width", options.Width, "Width of the screen")->check(CLI::Range(320, 7680));
    cli.add_option("--height", options.Height, "Height of the screen")
        ->check(CLI::Range(240, 4320));
}

engine::AppPaths PathsOf(const Options& options) {
    engine::AppPaths paths;
    if (!options.DataDir.empty()) {
        paths.SetDataDir(std::filesystem::absolute(options.DataDir));
    }
    if (!options.ConfigDir.empty()) {
        paths.SetConfigDir(std::filesystem::absolute(options.ConfigDir));
    }
    if (!options.CacheDir.empty()) {
        paths.SetCacheDir(std::filesystem::absolute(options.CacheDir));
    }
    return paths;
}

// Without a window the share sheet cannot ask, so it shares nothing.
truco::DesktopShareSheet HeadlessShareSheet() {
    return truco::DesktopShareSheet(
        [](const truco::ShareRequest&) { return truco::DesktopShareSheet::Choice::Cancel; },
        [](const std::filesystem::path& folder) { return engine::Browser::OpenFolder(folder); },
        [](const std::string&) { return false; });
}

// The scripted part of a run: the scene asked for, then the clicks, each on a frame of its own
// half a second after the one before.
class Script {
  public:
    explicit Script(const Options& options) : _options(options) {}

    void AfterFrame(engine::Engine& engine, double seconds) {
        _elapsed += seconds;
        if (!_sceneDone) {
            _sceneDone = true;
            if (_options.Scene != 0) {
                engine.LoadScene(_options.Scene);
            }
            _nextClick = _elapsed + 0.5;
            return;
        }
        if (_click < _options.Clicks.size() && _elapsed >= _nextClick) {
            const std::string& name = _options.Clicks[_click++];
            if (!engine.Click(name)) {
                engine::DebugLog::Write("Nothing to click under the name " + name);
            }
            _nextClick = _elapsed + 0.5;
        }
    }

    bool Finished() const { return _sceneDone && _click >= _options.Clicks.size(); }

  private:
    const Options& _options;
    double _elapsed = 0;
    double _nextClick = 0;
    bool _sceneDone = false;
    std::size_t _click = 0;
};

int RunHeadless(engine::Engine& engine, const Options& options) {
    engine::HeadlessBackend screen(engine, options.Width, options.Height);
    Script script(options);
    int frames = options.Frames >= 0 ? options.Frames : 120;
    for (int i = 0; i < frames && !engine.QuitRequested(); ++i) {
        screen.StepFrame();
        if (i == 0) {
            truco::StartupClock::LogFirstFrame();
        }
        script.AfterFrame(engine, engine::HeadlessBackend::kFrame);
    }
    if (!options.Screenshot.empty()) {
        screen.SavePng(options.Screenshot);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    truco::StartupClock::MarkMain();
    CLI::App cli{"Truco Paulista"};
    Options options;
    ParseOptions(cli, options);
    CLI11_PARSE(cli, argc, argv);

    try {
        engine::AppPaths paths = PathsOf(options);
        engine::SettingsStore settings(engine::AppPaths::Ensure(paths.ConfigDir()));
        if (options.Language) {
            settings.SetInt(truco::UIView::KEY_LANGUAGE, *options.Language);
        }
        auto start = std::chrono::system_clock::now();
        engine::Engine engine(options.ResourcesDir, options.Headless
                                                        ? engine::FrameClock::Virtual(start)
                                                        : engine::FrameClock::Real());
        truco::DesktopShareSheet share = HeadlessShareSheet();
        truco::UIViewServices services;
        services.Settings = &settings;
        services.CacheDir = paths.CacheDir();
        services.Share = &share;
        services.Version = engine::AppPaths::Version();
        truco::AppWiring::Wire(engine, services);
        engine.LoadScene(truco::UIView::SCENE_MAIN_MENU);
        int code = RunHeadless(engine, options);
        truco::AppWiring::Unwire();
        return code;
    } catch (const std::exception& e) {
        std::cerr << "truco: " << e.what() << '\n';
        return 1;
    }
}
