/*
 * Runs the preloader against a headless engine with the main menu loaded, stepping frames until
 * the music is ready. It then checks that the music source plays and that an effect clip can be
 * had without further waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/AppWiring.h"
#include "app/SoundPreloader.h"
#include "engine/AudioSource.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "engine/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

TEST(SoundPreloader, TheMenuMusicStartsOnceItIsMadeAndEffectsAreThereAtOnce) {
    fs::path config = fs::path(testing::TempDir()) / ("preloader-" + std::to_string(getpid()));
    fs::remove_all(config);
    engine::DebugLog::SetSink([](const std::string&) {});
    {
        // Settings and engine are declared before what uses them, so they are destroyed last.
        engine::SettingsStore settings(config);
        engine::Engine engine(TRUCO_RESOURCES_DIR,
                              engine::FrameClock::Virtual(std::chrono::system_clock::now()));
        engine::HeadlessBackend screen(engine);
        truco::SoundPreloader sounds;
        sounds.Wire(engine);
        truco::UIViewServices services;
        services.Settings = &settings;
        truco::AppWiring::Wire(engine, services);
        engine.LoadScene(0);

        // The limit is in real time, because the engine itself runs on a virtual clock.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!sounds.MusicReady() && std::chrono::steady_clock::now() < deadline) {
            screen.StepFrame();
            sounds.AfterFrame(engine);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(sounds.MusicReady());
        // The loop ends as soon as the music is ready; one more round lets the source start before
        // it is checked.
        screen.StepFrame();
        sounds.AfterFrame(engine);
        EXPECT_TRUE(engine.Find("MusicSource")->Audio()->IsPlaying());

        auto click = engine.Clips().Clip(6);
        ASSERT_NE(click, nullptr);
        EXPECT_FALSE(click->Empty());
        EXPECT_EQ(engine.Clips().ClipCount(), 20);
        // Unwired while the engine and settings still exist.
        truco::AppWiring::Unwire();
    }
    engine::DebugLog::SetSink({});
    fs::remove_all(config);
}

}  // namespace
