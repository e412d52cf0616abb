#include "app/StartupArt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/AppWiring.h"
#include "art/ArtLibrary.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "engine/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

// Draws a picture whose width tells which call drew it, and notes the thread of every call. A
// held picture keeps the worker drawing it until it is let go.
class CountingArt {
  public:
    engine::Sprites::Generator Generator() {
        return [this](std::string_view path) -> std::optional<engine::Image> {
            std::unique_lock<std::mutex> lock(_mutex);
            const std::string key(path);
            const bool onWorker = std::this_thread::get_id() != _main;
            if (_failOnWorker.count(key) != 0 && onWorker) {
                throw std::runtime_error("cannot draw " + key + " here");
            }
            _calls[key].push_back(std::this_thread::get_id());
            const int width = static_cast<int>(_calls[key].size());
            _changed.notify_all();
            if (onWorker) {
                _changed.wait(lock, [&] { return _held.count(key) == 0; });
            }
            return engine::Image(width, 1);
        };
    }
    void FailOnWorker(const std::string& path) { _failOnWorker[path] = true; }
    void Hold(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        _held.insert(path);
    }
    void LetGo(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        _held.erase(path);
        _changed.notify_all();
    }
    // Waits until the picture has been asked for (bounded, so a fault fails instead of hanging).
    bool AwaitCall(const std::string& path) {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return !_calls[path].empty(); });
    }
    std::vector<std::thread::id> CallsFor(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        return _calls[path];
    }
    std::thread::id Main() const { return _main; }

  private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::thread::id _main = std::this_thread::get_id();
    std::map<std::string, std::vector<std::thread::id>> _calls;
    std::map<std::string, bool> _failOnWorker;
    std::set<std::string> _held;
};

class StartupArtTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::DebugLog::SetSink([](const std::string&) {});
        _config = fs::path(testing::TempDir()) / ("startup-art-" + std::to_string(getpid()));
        fs::remove_all(_config);
        settings = std::make_unique<engine::SettingsStore>(_config);
        engine = std::make_unique<engine::Engine>(
            TRUCO_RESOURCES_DIR, engine::FrameClock::Virtual(std::chrono::system_clock::now()));
        screen = std::make_unique<engine::HeadlessBackend>(*engine);
        truco::UIViewServices services;
        services.Settings = settings.get();
        truco::AppWiring::Wire(*engine, services);
        engine->LoadScene(0);
    }
    void TearDown() override {
        truco::AppWiring::Unwire();
        screen.reset();
        engine.reset();
        settings.reset();
        fs::remove_all(_config);
        engine::DebugLog::SetSink({});
    }

    CountingArt art;
    std::unique_ptr<engine::SettingsStore> settings;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessBackend> screen;

  private:
    fs::path _config;
};

// The menu's background is named by its scene file: the worker draws it before the first frame,
// once, and the engine shows that very picture.
TEST_F(StartupArtTest, TheFirstScreensPicturesAreDrawnOnceOnTheWorkerBeforeTheFirstFrame) {
    {
        truco::StartupArt startup(art.Generator());
        startup.Begin(*engine);
        startup.AwaitFirstScreen();
        const auto drawn = art.CallsFor("Others/background");
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NE(drawn[0], art.Main());
    }
    screen->StepFrame();
    screen->StepFrame();
    EXPECT_EQ(art.CallsFor("Others/background").size(), 1u) << "not drawn again";
    const engine::Image* background = engine->Sprites().Get("Others/background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->width, 1) << "the worker's picture";

    // A picture no screen has named yet is drawn when asked, on the main thread.
    ASSERT_NE(engine->Sprites().Get("Icons/eye_on"), nullptr);
    const auto later = art.CallsFor("Icons/eye_on");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0], art.Main());
}

TEST_F(StartupArtTest, APictureTheWorkerCouldNotDrawIsDrawnWhenAsked) {
    art.FailOnWorker("Others/background");
    truco::StartupArt startup(art.Generator());
    startup.Begin(*engine);
    startup.AwaitFirstScreen();
    EXPECT_TRUE(art.CallsFor("Others/background").empty());
    const engine::Image* background = engine->Sprites().Get("Others/background");
    ASSERT_NE(background, nullptr);
    const auto drawn = art.CallsFor("Others/background");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], art.Main());
}

// After the first frame the worker draws what it was given for later; the engine takes those
// pictures without drawing them again. One asked for while the worker is busy with another is
// drawn on the spot, and the worker does not draw it a second time; one the worker is drawing
// is waited for.
TEST_F(StartupArtTest, PicturesForLaterAreDrawnOnceWhereverTheyAreAskedFor) {
    const std::string busy = "Icons/eye_on";
    const std::string waiting = "Icons/eye_off";
    const std::string done = "Others/background";
    {
        truco::StartupArt startup(art.Generator());
        startup.Begin(*engine);
        startup.AwaitFirstScreen();
        art.Hold(busy);
        startup.DrawLater({busy, waiting, done});
        ASSERT_TRUE(art.AwaitCall(busy));

        // Asked while still waiting behind the held one: drawn here and now.
        const engine::Image* drawnHere = engine->Sprites().Get(waiting);
        ASSERT_NE(drawnHere, nullptr);
        EXPECT_EQ(art.CallsFor(waiting), std::vector<std::thread::id>{art.Main()});

        // Asked while the worker draws it: the engine waits for the worker's picture.
        std::thread letGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            art.LetGo(busy);
        });
        const engine::Image* waitedFor = engine->Sprites().Get(busy);
        letGo.join();
        ASSERT_NE(waitedFor, nullptr);
        const auto busyCalls = art.CallsFor(busy);
        ASSERT_EQ(busyCalls.size(), 1u);
        EXPECT_NE(busyCalls[0], art.Main());
    }
    EXPECT_EQ(art.CallsFor(waiting).size(), 1u) << "the worker left what was drawn here";
    EXPECT_EQ(art.CallsFor(done).size(), 1u) << "the first screen's picture is not drawn again";
}

// The table's deck, read from the stored profile: the faces and backs of one deck the art draws.
TEST_F(StartupArtTest, TheDeckInUseIsOneWholeDeckOfTheArt) {
    const std::vector<std::string> deck = truco::StartupArt::PicturesOfTheDeckInUse();
    ASSERT_GE(deck.size(), 40u);
    const std::string folder = deck.front().substr(0, deck.front().rfind('/') + 1);
    for (const std::string& path : deck) {
        EXPECT_TRUE(path.starts_with(folder)) << path;
        EXPECT_TRUE(truco::art::ArtLibrary::Knows(path)) << path;
    }
}

}  // namespace
