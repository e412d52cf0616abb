/*
 * End-to-end tests that start the built game as a child process and judge it from outside: by its
 * exit status, the screenshot it saves and the files it leaves. Run builds the command line,
 * points the game's folders into the fixture's directory, forks and waits, so the files are
 * complete when a test reads them. Settings then parses the stored settings, and ColoursOf samples
 * the screenshot.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Runs the game itself with the arguments, with its folders in the test's own place, and
// returns its exit status.
class GameProcess : public ::testing::Test {
  protected:
    // Test name and process id together keep tests that run in parallel out of each other's
    // folders. Only the top directory is made here; the folders below it are left to the game.
    GameProcess() {
        dir =
            fs::path(testing::TempDir()) /
            ("app-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~GameProcess() override { fs::remove_all(dir); }

    // Returns the child's exit code, 127 when exec fails, or -1 when a signal ended it.
    int Run(std::vector<std::string> args, bool underXvfb) {
        std::vector<std::string> all;
        if (underXvfb) {
            // The virtual screen has the size that the screenshot test expects, and -a picks a
            // free display number so that parallel runs don't collide.
            all = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"};
        }
        all.push_back(TRUCO_APP_BINARY);
        for (const char* folder : {"--config-dir", "--data-dir", "--cache-dir"}) {
            all.push_back(folder);
            // Dropping the two dashes names the folder after its option: --config-dir gets
            // dir/config-dir, which is where Settings looks.
            all.push_back((dir / (std::string(folder).substr(2))).string());
        }
        all.insert(all.end(), args.begin(), args.end());
        pid_t pid = fork();
        if (pid == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("HOME", (dir / "home").c_str(), 1);
            // With these unset, a lookup by the XDG rules falls back to HOME, which now lies
            // inside the test's directory.
            for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
                unsetenv(variable);
            }
            if (underXvfb) {
                // The window's X, GL and desktop-bus libraries keep memory to the end of the
                // process; a sanitizer build would report it as ours. The headless runs keep
                // the leak check.
                const char* options = std::getenv("ASAN_OPTIONS");
                // Appended to what the caller set: "a=1" becomes "a=1:detect_leaks=0".
                const std::string merged =
                    std::string(options ? options : "") + (options ? ":" : "") + "detect_leaks=0";
                setenv("ASAN_OPTIONS", merged.c_str(), 1);
            }
            // The pointers lead into the strings of all, which must stay unchanged until exec. The
            // list has to end in a null pointer.
            std::vector<char*> argv;
            for (auto& a : all) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            // Leaves without running the parent's exit handlers or destructors, which would
            // otherwise run a second time in the forked copy.
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A missing file makes the parse throw, which fails the test.
    nlohmann::json Settings() const {
        std::ifstream file(dir / "config-dir" / "settings.json");
        return nlohmann::json::parse(file);
    }

    fs::path dir;
};

bool XvfbAvailable() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Counts the colours of a picture, a few hundred pixels apart, to tell a drawn screen from an
// empty one.
std::size_t ColoursOf(const fs::path& png, int& width, int& height) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    // On failure width and height keep the caller's values.
    if (loaded == nullptr) {
        return 0;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    width = rgba->w;
    height = rgba->h;
    std::set<std::uint32_t> colours;
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; y += 7) {
        for (int x = 0; x < rgba->w; x += 7) {
            // Rows are stepped by pitch, since a surface may pad them. At 1280x720 the grid gives
            // 183 x 103 samples.
            const std::uint8_t* p = pixels + y * rgba->pitch + x * 4;
            colours.insert((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
        }
    }
    SDL_FreeSurface(rgba);
    return colours.size();
}

TEST_F(GameProcess, TheWindowShowsTheMainMenu) {
    if (!XvfbAvailable()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    fs::path shot = dir / "menu.png";
    ASSERT_EQ(Run({"--frames", "20", "--screenshot", shot.string()}, true), 0);
    ASSERT_TRUE(fs::exists(shot));
    int width = 0;
    int height = 0;
    EXPECT_GT(ColoursOf(shot, width, height), 50u);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(Settings()["ints"]["Language"], 0) << "the main menu created the settings";
}

TEST_F(GameProcess, HeadlessClicksChangeTheStoredSettings) {
    ASSERT_EQ(Run({"--headless", "--frames", "120", "--language", "1", "--scene", "4", "--click",
                   "ToggleOffMusic", "--click", "ToggleCleanDeck", "--click", "btnBack"},
                  false),
              0);
    nlohmann::json settings = Settings();
    EXPECT_EQ(settings["ints"]["Language"], 1);
    EXPECT_EQ(settings["ints"]["Music"], 0);
    EXPECT_EQ(settings["ints"]["TypeDeck"], 1);
    EXPECT_EQ(settings["ints"]["SFX"], 1);
}

TEST_F(GameProcess, TheTableKeepsItsProfileInTheChosenDataFolder) {
    ASSERT_EQ(Run({"--headless", "--frames", "60", "--scene", "1"}, false), 0);
    EXPECT_TRUE(fs::exists(dir / "data-dir" / "truco_zg1.dat"));
    // The fixture doesn't create this folder, so its presence would mean that the game wrote under
    // HOME.
    EXPECT_FALSE(fs::exists(dir / "home")) << "nothing goes to the user's own folders";
}

TEST_F(GameProcess, BadOptionsAreRefused) {
    EXPECT_NE(Run({"--headless", "--language", "6"}, false), 0);
    EXPECT_NE(Run({"--headless", "--scene", "10"}, false), 0);
    // Both refused runs used the same config folder, so one look covers them.
    EXPECT_FALSE(fs::exists(dir / "config-dir" / "settings.json"));
}

}  // namespace
