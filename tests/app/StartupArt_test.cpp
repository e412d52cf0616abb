#include "app/StartupArt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/AppWiring.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "engine/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

// Draws a picture whose width tells which call drew it, and notes the thread of every call.
class CountingArt {
  public:
    engine::Sprites::Generator Generator() {
        return [this](std::string_view path) -> std::optional<engine::Image> {
            std::lock_guard<std::mutex> lock(_mutex);
            const std::string key(path);
            if (_failOnWorker.count(key) != 0 && std::this_thread::get_id() != _main) {
                throw std::runtime_error("cannot draw " + key + " here");
            }
            _calls[key].push_back(std::this_thread::get_id());
            return engine::Image(static_cast<int>(_calls[key].size()), 1);
        };
    }
    void FailOnWorker(const std::string& path) { _failOnWorker[path] = true; }
    std::vector<std::thread::id> CallsFor(const std::string& path) {
        std::lock_guard<std::mutex> lock(_mutex);
        return _calls[path];
    }
    std::thread::id Main() const { return _main; }

  private:
    std::mutex _mutex;
    std::thread::id _main = std::this_thread::get_id();
    std::map<std::string, std::vector<std::thread::id>> _calls;
    std::map<std::string, bool> _failOnWorker;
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

}  // namespace
