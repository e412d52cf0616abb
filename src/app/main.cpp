/*
 * Reads the command line, builds the engine and the services around it, and plays from the main
 * menu until the run ends. A run goes either through a window in real time or without one on a
 * virtual clock. In both loops a drawn frame is followed by the sound preloader, then the script
 * of clicks, then the room named on the command line, if there is one. The services are locals of
 * main that the wiring is given pointers to, so they are declared before it and are still alive
 * when it is undone.
 */
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "app/AppWiring.h"
#include "app/AutoplayDevice.h"
#include "app/CommandLineRoom.h"
#include "app/OnlineConnection.h"
#include "app/SoundPreloader.h"
#include "app/StartupArt.h"
#include "app/StartupClock.h"
#include "art/ArtLibrary.h"
#include "engine/AppPaths.h"
#include "engine/AtomicFile.h"
#include "engine/Browser.h"
#include "engine/BuildId.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/InputFieldPart.h"
#include "engine/PictureCache.h"
#include "engine/PngEncoder.h"
#include "engine/SettingsStore.h"
#include "engine/StartupTrace.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/sdl/SdlBackend.h"
#include "platform/database/DbServerAddress.h"
#include "platform/share/DesktopShareSheet.h"
#include "profile/DataUser.h"
#include "text/Translate.h"
#include "view/UIView.h"

namespace {

// Where the signed-in user is kept between starts of the game, in the profile's folder.
constexpr const char* ONLINE_USER_FILE = "online-user.json";

// The defaults hold for a start without arguments. An empty path or name means that the option was
// not given, and the code below tests for that instead of keeping separate flags.
struct Options {
    std::filesystem::path ResourcesDir = TRUCO_RESOURCES_DIR;
    std::filesystem::path DataDir;
    std::filesystem::path ConfigDir;
    std::filesystem::path CacheDir;
    bool Headless = false;
    // -1 means not given. Without a window that becomes 120 frames, while a given 0 draws none;
    // the window passes 0 on to its loop in both cases.
    int Frames = -1;
    std::filesystem::path Screenshot;
    int Scene = 0;
    // Optional, because 0 is a language of its own and could not also stand for "leave the stored
    // one".
    std::optional<int> Language;
    std::vector<std::string> Clicks;
    int Width = 1280;
    int Height = 720;
    std::string Renderer = "auto";
    std::optional<std::string> Server;
    bool Autoplay = false;
    std::string CreateRoom;
    std::string JoinRoom;
    std::string RoomPassword = "autoplay";
};

// This only ties each option to its field by reference; the fields are filled when main parses the
// arguments. The options must therefore outlive the parser's work. A value outside its range is
// refused there, before the profile or the settings are touched.
void ParseOptions(CLI::App& cli, Options& options) {
    cli.add_option("--resources", options.ResourcesDir, "Folder of the scenes and templates")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data-dir", options.DataDir, "Folder of the profile");
    cli.add_option("--config-dir", options.ConfigDir, "Folder of the settings");
    cli.add_option("--cache-dir", options.CacheDir,
                   "Folder of the shared screenshot and of the pictures kept between runs");
    cli.add_flag("--headless", options.Headless, "Run without a window, on a virtual clock");
    cli.add_option("--frames", options.Frames, "Quit after this many frames")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", options.Screenshot, "Save a PNG of the last frame");
    cli.add_option("--scene", options.Scene, "Go to this scene after the main menu")
        ->check(CLI::Range(0, truco::UIView::SCENE_COUNT - 1));
    cli.add_option("--language", options.Language,
                   "Store this language (0 English .. 5 German) before starting")
        ->check(CLI::Range(0, truco::Translate::LANGUAGE_COUNT - 1));
    cli.add_option("--click", options.Clicks,
                   "Click these objects by name, one every half second, after the start "
                   "(\"prefix*\": the first shown button named so; \"field=text\": type text "
                   "into an input field)");
    cli.add_option("--width", options.Width, "Width of the screen")->check(CLI::Range(320, 7680));
    cli.add_option("--height", options.Height, "Height of the screen")
        ->check(CLI::Range(240, 4320));
    cli.add_option("--renderer", options.Renderer,
                   "Renderer of the window: auto (the GPU where there is one, else SDL's "
                   "software renderer, which starts sooner than OpenGL without a GPU), gpu or "
                   "software")
        ->check(CLI::IsMember({"auto", "gpu", "software"}));
    cli.add_option("--server", options.Server,
                   "Address of the online database (else TRUCO_SERVER, server.json in the "
                   "settings folder, or the truco-db on this machine)");
    cli.add_flag("--autoplay", options.Autoplay,
                 "The computer plays this device's seat of an online match: in the room named "
                 "by --create-room or --join-room, else in a public room");
    cli.add_option("--create-room", options.CreateRoom, "Create this private room and play in it");
    cli.add_option("--join-room", options.JoinRoom, "Join this private room and play in it");
    cli.add_option("--room-password", options.RoomPassword, "Password of that room");
}

// Only the folders named on the command line are replaced. They are made absolute here, so that a
// relative one keeps its meaning even if the working directory should change later.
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

using Choice = truco::DesktopShareSheet::Choice;

// The share sheet asks in a message box of the window; without a window it cannot ask, so it
// shares nothing.
Choice AskWhereToShare(const truco::ShareRequest& request, bool headless) {
    if (headless) {
        return Choice::Cancel;
    }
    // Each button carries the number of its choice as its id, so the id the box reports can be
    // cast straight back to a choice at the end.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(Choice::Cancel), "Cancel"},
        {0, static_cast<int>(Choice::CopyPicture), "Copy picture"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(Choice::OpenFolder),
         "Open folder"},
    };
    // The box keeps only a pointer to this text, so the string needs a name and must live until
    // the box has been shown.
    std::string message =
        "The picture of the screen is saved as\n" + request.File.string() + "\n\n" + request.Link;
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    // SDL gives null here when no window of the game has the keyboard, and the box then opens
    // without a parent.
    box.window = SDL_GetKeyboardFocus();
    box.title = "Share";
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(std::size(buttons));
    box.buttons = buttons;
    int chosen = static_cast<int>(Choice::Cancel);
    // SDL answers 0 for success. A box that fails to open counts as a cancel, so nothing is copied
    // or opened without the player's word.
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        engine::DebugLog::Write(std::string("The share sheet could not open: ") + SDL_GetError());
        return Choice::Cancel;
    }
    return static_cast<Choice>(chosen);
}

// The sheet gets its three effects as functions: asking, opening a folder and copying text. They
// hold the headless flag by value, since they are called long after this function has returned.
// Copying reports failure without a window, because the clipboard belongs to SDL's video part.
truco::DesktopShareSheet MakeShareSheet(bool headless) {
    return truco::DesktopShareSheet(
        [headless](const truco::ShareRequest& request) {
            return AskWhereToShare(request, headless);
        },
        [](const std::filesystem::path& folder) { return engine::Browser::OpenFolder(folder); },
        [headless](const std::string& text) {
            return !headless && SDL_SetClipboardText(text.c_str()) == 0;
        });
}

// The scripted part of a run: the scene asked for, then the clicks, each on a frame of its own
// half a second after the one before.
class Script {
  public:
    // Only a reference is kept, so the options must outlive the script; both loops pass the ones
    // main holds.
    explicit Script(const Options& options) : _options(options) {}

    // The first call only loads the scene and sets the first click half a second ahead. Later
    // calls do at most one step each, and the next is counted from the frame that acted. If a
    // click was due at 0.6 s and a slow frame ends at 2.0 s, it happens then and the next is due
    // at 2.5 s, so late steps do not come in a burst.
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
            // The index moves on before the step is done, so a step that finds nothing is logged
            // once and passed over, not tried again.
            Act(engine, _options.Clicks[_click++]);
            _nextClick = _elapsed + 0.5;
        }
    }

    bool Finished() const { return _sceneDone && _click >= _options.Clicks.size(); }

  private:
    // One step: "name" clicks the object, "prefix*" the first shown button whose name starts
    // so (a row of a list, named after what it shows), "field=text" types into an input field,
    // "key:Down" presses a key (Escape, Enter, Tab, Left, Right, Up, Down, Space), "hover:name"
    // rests the pointer on the object.
    static void Act(engine::Engine& engine, const std::string& step) {
        // The order of these tests decides what a step means. The two prefixes come before the
        // search for an equals sign, and that comes before the star, so "name=abc*" types the star
        // as text.
        if (step.rfind("key:", 0) == 0) {
            PressNamedKey(engine, step.substr(4));
            return;
        }
        if (step.rfind("hover:", 0) == 0) {
            Hover(engine, step.substr(6));
            return;
        }
        // The first equals sign divides the step: "field=a=b" types "a=b". The text replaces what
        // the field held, and an empty text clears it.
        if (const auto equals = step.find('='); equals != std::string::npos) {
            engine::GameObject* field = engine.Find(step.substr(0, equals));
            if (field == nullptr || field->InputField() == nullptr) {
                engine::DebugLog::Write("No input field under the name " + step.substr(0, equals));
                return;
            }
            field->InputField()->SetText(step.substr(equals + 1));
            return;
        }
        engine::GameObject* target = nullptr;
        if (!step.empty() && step.back() == '*') {
            const std::string prefix = step.substr(0, step.size() - 1);
            // The walk visits the remaining objects too, but once a target is set no later match
            // replaces it.
            engine.ForEachObject([&](engine::GameObject& object) {
                if (target == nullptr && object.Button() != nullptr && object.IsShown() &&
                    object.Name().rfind(prefix, 0) == 0) {
                    target = &object;
                }
            });
        }
        // A prefix that matched no shown button leaves the target null. The whole step, star
        // included, is then tried as a plain name, and the log line below tells when that fails as
        // well.
        const bool clicked = target != nullptr ? engine.Click(*target) : engine.Click(step);
        if (!clicked) {
            engine::DebugLog::Write("Nothing to click under the name " + step);
        }
    }

    static void PressNamedKey(engine::Engine& engine, const std::string& name) {
        using engine::Key;
        // The names are compared letter for letter, so "down" is not "Down" and ends in the log.
        static const std::pair<const char*, Key> keys[] = {
            {"Escape", Key::Escape}, {"Enter", Key::Enter}, {"Tab", Key::Tab},
            {"Left", Key::Left},     {"Right", Key::Right}, {"Up", Key::Up},
            {"Down", Key::Down},     {"Space", Key::Space}};
        for (const auto& [keyName, key] : keys) {
            if (name == keyName) {
                engine.PressKey(key);
                return;
            }
        }
        engine::DebugLog::Write("No key named " + name);
    }

    static void Hover(engine::Engine& engine, const std::string& name) {
        engine::GameObject* target = engine.Find(name);
        if (target == nullptr || !target->IsShown()) {
            engine::DebugLog::Write("Nothing to rest the pointer on under the name " + name);
            return;
        }
        engine.BuildFrame();
        // The object's rectangle is in the world's units and the pointer moves in the screen's, so
        // it is converted first. The pointer goes to the middle: a shown rectangle at x 100 and 40
        // wide is met at x 120.
        const engine::RectF shown = engine.Canvas().ToScreen(target->WorldRect());
        engine.PointerMove(shown.x + shown.w / 2, shown.y + shown.h / 2);
    }

    const Options& _options;
    double _elapsed = 0;
    double _nextClick = 0;
    bool _sceneDone = false;
    std::size_t _click = 0;
};

// Without a window the frames follow one another on the virtual clock, as fast as they can.
int RunHeadless(engine::Engine& engine, truco::SoundPreloader& sounds, const Options& options,
                truco::CommandLineRoom* room) {
    engine::HeadlessBackend screen(engine, options.Width, options.Height);
    Script script(options);
    // Without a limit this loop would have no natural end, since nobody is there to close a
    // window; a request to quit can still end it sooner.
    int frames = options.Frames >= 0 ? options.Frames : 120;
    for (int i = 0; i < frames && !engine.QuitRequested(); ++i) {
        screen.StepFrame();
        if (i == 0) {
            // The software picture of the first frame is drawn only for a run that keeps one.
            if (!options.Screenshot.empty()) {
                screen.CaptureScreen();
            }
            truco::StartupClock::LogFirstFrame();
        }
        sounds.AfterFrame(engine);
        // The script is told the fixed length of a virtual frame, not the time that really passed.
        // Its clicks therefore fall on the same frames on a fast machine and on a slow one.
        script.AfterFrame(engine, engine::HeadlessBackend::kFrame);
        if (room != nullptr) {
            room->AfterFrame(engine);
        }
    }
    if (!options.Screenshot.empty()) {
        screen.SavePng(options.Screenshot);
    }
    return 0;
}

int RunWindow(engine::Engine& engine, truco::SoundPreloader& sounds,
              truco::OnlineConnection& online, const Options& options,
              const std::filesystem::path& cacheDir, truco::CommandLineRoom* room) {
    engine::SdlOptions window;
    engine::ParseRendererKind(options.Renderer, window.renderer);
    window.width = options.Width;
    window.height = options.Height;
    window.title = "Truco";
    // A returning player's first screen and deck are read back as this build drew them last
    // time. Only what the start-up worker draws is kept (the first screen's pictures and the
    // deck in use), not every picture a session comes across.
    engine::PictureCache pictures(cacheDir, engine::OwnBuildId());
    // Taken here, on the main thread, and copied into the function below, which compares it with
    // the thread it happens to run on.
    const std::thread::id mainThread = std::this_thread::get_id();
    // Both the worker and the main thread may call this. A kept picture is returned to either of
    // them, but a newly drawn one is stored only from the worker. It uses the cache by reference,
    // so the cache is declared before the art: locals are destroyed in reverse, and the worker
    // stops before the cache goes.
    truco::StartupArt art([&pictures, mainThread](std::string_view path) {
        std::optional<engine::Image> kept = pictures.Load(path);
        if (kept) {
            return kept;
        }
        std::optional<engine::Image> made = truco::art::ArtLibrary::Generate(path);
        if (made && std::this_thread::get_id() != mainThread) {
            pictures.Store(path, *made);
        }
        return made;
    });
    // The main menu must be loaded by now, because the worker draws the pictures that the loaded
    // scene names. It starts before the window is created so that the two overlap.
    art.Begin(engine);
    engine::StartupTrace::Mark("first screen's art started");
    engine::SdlBackend screen(engine, window);
    art.AwaitFirstScreen();
    engine::StartupTrace::Mark("first screen's art ready");
    Script script(options);
    // Read after the window is open and the pictures are ready, so that neither wait counts
    // towards the script's half seconds.
    auto last = std::chrono::steady_clock::now();
    screen.Run(options.Frames > 0 ? options.Frames : 0, [&](std::uint64_t frame) {
        truco::StartupClock::LogFirstFrame();
        // Work the first picture does not need is held back until here: the rest of the deck, and
        // the watching of the server that main left for later. Started earlier, it would compete
        // with the first frame.
        if (frame == 1) {
            art.DrawLater(truco::StartupArt::PicturesOfTheDeckInUse());
            online.StartWatching();
        }
        sounds.AfterFrame(engine);
        auto now = std::chrono::steady_clock::now();
        script.AfterFrame(engine, std::chrono::duration<double>(now - last).count());
        last = now;
        if (room != nullptr) {
            room->AfterFrame(engine);
        }
    });
    if (!options.Screenshot.empty()) {
        engine::PngEncoder::Write(options.Screenshot, screen.CaptureScreen(), false);
    }
    return 0;
}

// The window and the generated art both draw text with the font library, each opening and
// closing its own faces, the art's only when the process ends. The game holds the library
// itself until after that, so that neither part shuts it down under the other's open faces.
void HoldFontLibrary() {
    // SDL_ttf counts its starts and shuts down only when as many quits have followed, so this one
    // start keeps it open while the parts come and go. The quit is registered only after a start
    // that succeeded, to keep the count even. Static objects built later in the run are destroyed
    // before it is called.
    if (TTF_Init() == 0) {
        std::atexit([] { TTF_Quit(); });
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first, so that the time to the first frame includes the reading of the options and all
    // the building below.
    truco::StartupClock::MarkMain();
    // The profile reports its failures through the default logger: on standard error, like
    // every other failure of the game.
    spdlog::set_default_logger(spdlog::stderr_color_mt("truco"));
    HoldFontLibrary();
    CLI::App cli{"Truco Paulista"};
    Options options;
    ParseOptions(cli, options);
    // On a wrong option, or when only help is asked for, this returns from main with the parser's
    // exit code, before any folder or setting is used.
    CLI11_PARSE(cli, argc, argv);

    try {
        engine::AppPaths paths = PathsOf(options);
        // The storage has to be set before the next line asks for the path of the profile's file.
        truco::DataUser::SetStorage(paths.DataDir().string(), engine::AtomicFile::Write);
        engine::AtomicFile::RemoveStaleTemporaries(truco::DataUser::FilePath());
        engine::SettingsStore settings(paths.ConfigDir());
        const auto server = truco::DbServerAddress::Resolve(
            options.Server, std::getenv(truco::DbServerAddress::ENVIRONMENT_VARIABLE),
            paths.ConfigDir() / truco::DbServerAddress::SETTINGS_FILE);
        engine::DebugLog::Write("Online database: " + server.Url + " (from " + server.Source + ")");
        // Written before the scenes are wired and loaded, so this run already starts in it. Being
        // stored, it also stays for later runs.
        if (options.Language) {
            settings.SetInt(truco::UIView::KEY_LANGUAGE, *options.Language);
        }
        // The virtual clock begins at the present date and time and moves on by frames from there;
        // a window uses the real clock.
        auto start = std::chrono::system_clock::now();
        engine::Engine engine(options.ResourcesDir, options.Headless
                                                        ? engine::FrameClock::Virtual(start)
                                                        : engine::FrameClock::Real());
        truco::SoundPreloader sounds;
        sounds.Wire(engine);
        truco::DesktopShareSheet share = MakeShareSheet(options.Headless);
        truco::UIViewServices services;
        services.Settings = &settings;
        services.CacheDir = paths.CacheDir();
        services.Share = &share;
        services.Version = engine::AppPaths::Version();
        // Without a window the connection watches at once, because only the window's loop calls
        // StartWatching.
        truco::OnlineConnection online(server.Url, paths.DataDir() / ONLINE_USER_FILE,
                                       options.Headless ? truco::OnlineConnection::Watching::Now
                                                        : truco::OnlineConnection::Watching::Later);
        // When both a room to create and a room to join are named, the one to create wins and the
        // other name is not used.
        const bool create = !options.CreateRoom.empty();
        const truco::RoomSeating::Choice choice{create ? options.CreateRoom : options.JoinRoom,
                                                options.RoomPassword, create};
        // This run needs no scene: it plays through the connection alone and returns its own exit
        // code, before anything is wired or loaded.
        if (options.Autoplay && options.Headless) {
            truco::AutoplayDevice::Options device;
            device.Create = choice.Create;
            device.RoomName = choice.RoomName;
            device.Password = choice.Password;
            return truco::AutoplayDevice::Run(online, device);
        }
        truco::OnlineServices onlineServices = online.Services();
        onlineServices.Autoplay = options.Autoplay;
        truco::AppWiring::Wire(engine, services, onlineServices);
        engine.LoadScene(truco::UIView::SCENE_MAIN_MENU);
        engine::StartupTrace::Mark("main menu loaded");
        std::optional<truco::CommandLineRoom> room;
        // With autoplay and no room named, the name stays empty, which asks for a public room.
        // Without either option there is no room at all, and the loops receive null and skip it.
        if (options.Autoplay || !choice.RoomName.empty()) {
            room.emplace(choice, options.Autoplay);
        }
        truco::CommandLineRoom* seat = room ? &*room : nullptr;
        int code = options.Headless
                       ? RunHeadless(engine, sounds, options, seat)
                       : RunWindow(engine, sounds, online, options, paths.CacheDir(), seat);
        // Both loops have returned here, so the window and the drawing worker are gone, while the
        // services that were wired still exist.
        truco::AppWiring::Unwire();
        return code;
    } catch (const std::exception& e) {
        std::cerr << "truco: " << e.what() << '\n';
        return 1;
    }
}
