/*
 * Checks how long clips play, how looping and muting behave, and what the mixer puts out, using
 * generated tones instead of sound files. The fixture registers the two providers, loads scene 0
 * and adds a source to btnPlay; the tests then move the virtual clock and ask the source or the
 * mixer for its state. The scene's looping menu music runs throughout, so it is part of the
 * mixer's playing counts.
 */
#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace {

using enginetest::EngineTest;

// The samples all have the same level, so a mixed sample can be compared exactly, wherever
// playback stands. Half a second gives 0.5 * 8000 = 4000 samples.
engine::AudioClip Tone(double seconds, std::int16_t level) {
    engine::AudioClip clip;
    clip.sampleRate = 8000;
    clip.samples.assign(static_cast<std::size_t>(seconds * 8000), level);
    return clip;
}

class AudioTest : public EngineTest {
  protected:
    AudioTest() {
        // Offers 20 clips of half a second each. The counter shows how often a clip is really
        // made, as opposed to played again.
        engine.Clips().SetClipProvider(20, [&](int index) -> std::optional<engine::AudioClip> {
            ++made;
            return Tone(0.5, static_cast<std::int16_t>(100 * index));
        });
        engine.Clips().SetMusicProvider(
            [](std::string_view name) -> std::optional<engine::AudioClip> {
                if (name == "menu") {
                    return Tone(1.0, 1000);
                }
                return std::nullopt;
            });
        engine.LoadScene(0);
        source = &engine.Find("btnPlay")->AddAudio();
    }
    int made = 0;
    engine::AudioSource* source = nullptr;
};

TEST_F(AudioTest, AClipPlaysForItsLengthAndANewOneReplacesIt) {
    source->clip = 6;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->PlayingClip(), 6);
    screen.Advance(0.3);
    source->clip = 4;
    source->Play();
    EXPECT_EQ(engine.Mixer().PlayingCount(), 2u) << "the music and the one effect";
    // The new clip began at 0.3 s, so 0.45 s later it still has 0.05 s to go, and the next 0.1 s
    // takes it past its end.
    screen.Advance(0.45);
    EXPECT_TRUE(source->IsPlaying());
    screen.Advance(0.1);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_EQ(made, 2) << "clips are made once";
}

TEST_F(AudioTest, TheMusicLoopsAndMutingKeepsItRunning) {
    engine::AudioSource& music = *engine.Find("MusicSource")->Audio();
    EXPECT_TRUE(music.IsPlaying()) << "play on awake";
    music.SetMute(true);
    screen.Advance(3);
    EXPECT_TRUE(music.IsPlaying());
    std::int16_t out[16] = {};
    // Eight frames of two channels fill the 16 samples. The mono clip goes to both channels, hence
    // the same 1000 in out[0] and out[1] once the mute is off.
    engine.Mixer().Mix(out, 8, 2, 8000);
    EXPECT_EQ(out[0], 0) << "muted";
    music.SetMute(false);
    engine.Mixer().Mix(out, 8, 2, 8000);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], 1000);
}

TEST_F(AudioTest, ALoopStopsAtTheEndOfItsPassWhenSwitchedOff) {
    source->clip = 0;
    source->SetLoop(true);
    source->Play();
    screen.Advance(2);
    EXPECT_TRUE(source->IsPlaying());
    source->SetLoop(false);
    // Two seconds are four whole passes of a half-second clip. Switching the loop off lets the
    // current pass finish, and 0.6 s is longer than any pass.
    screen.Advance(0.6);
    EXPECT_FALSE(source->IsPlaying());
    // Beyond the 20 clips the provider offers, so Play logs the index and nothing starts.
    source->clip = 25;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Logged("index 25"));
}

TEST_F(AudioTest, RemovingTheObjectStopsItsSound) {
    source->clip = 1;
    source->Play();
    engine.Destroy(*engine.Find("btnPlay"));
    screen.StepFrame();
    EXPECT_EQ(engine.Mixer().PlayingCount(), 1u) << "only the music is left";
}

}  // namespace
