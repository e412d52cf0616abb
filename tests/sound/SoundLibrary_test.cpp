/*
 * Checks the game's synthesised sounds by measuring samples: loudness, silence at the ends,
 * seamless loops, pitch and equality between threads. Peak, WrapJumpRatio and PitchOf turn a clip
 * into one number that the tests compare with a limit. Clips come from SoundLibrary by index or
 * name, while VoiceBank and FormantVoice are also tested directly for the four spoken calls. Clip
 * 0 is treated as a loop and the later ones as effects, so they have different rules for their
 * ends.
 */
#include "sound/SoundLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "sound/FormantVoice.h"
#include "sound/MusicLoop.h"
#include "sound/VoiceBank.h"

namespace truco::sound {
namespace {

int Peak(const engine::AudioClip& clip) {
    int peak = 0;
    for (std::int16_t s : clip.samples) {
        // Widened to int first, as the magnitude of -32768 does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

// How far the signal jumps from its last sample back to its first, against the steps it
// takes inside: a seamless loop jumps no more than it normally moves.
double WrapJumpRatio(const engine::AudioClip& clip) {
    // The clip needs at least two samples, or there is no step to compare with.
    std::vector<int> steps;
    for (std::size_t i = 1; i < clip.samples.size(); ++i) {
        steps.push_back(std::abs(clip.samples[i] - clip.samples[i - 1]));
    }
    std::sort(steps.begin(), steps.end());
    // Takes the step at the 99th percentile, so a few sharp attacks do not hide a bad seam: with
    // 1000 samples there are 999 steps and index 989 is used. The minimum of 1 avoids dividing by
    // zero for a flat signal.
    const double typical = std::max(1, steps[steps.size() * 99 / 100]);
    return std::abs(clip.samples.front() - clip.samples.back()) / typical;
}

TEST(SoundLibraryTest, EveryIndexHasAnAudibleClipThatNeverClips) {
    for (int i = 0; i < SoundLibrary::kClipCount; ++i) {
        SCOPED_TRACE(i);
        const engine::AudioClip clip = SoundLibrary::Clip(i);
        ASSERT_FALSE(clip.Empty());
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_GT(clip.Seconds(), 0.03);
        EXPECT_LT(clip.Seconds(), 3.0);
        const int peak = Peak(clip);
        // The peak must lie above 10922 and below 31128, which keeps a clip audible and leaves
        // about 5% of the range free for mixing.
        EXPECT_GT(peak, 32767 / 3) << "too quiet";
        EXPECT_LT(peak, 32767 * 95 / 100) << "no headroom";
        EXPECT_FALSE(SoundLibrary::NameOf(i).empty());
    }
}

// A sound that starts or stops away from silence clicks in the speaker.
TEST(SoundLibraryTest, EffectsStartAndEndInSilence) {
    // Starts at 1 because clip 0 is a loop: its ends must meet each other, not reach silence.
    for (int i = 1; i < SoundLibrary::kClipCount; ++i) {
        const engine::AudioClip clip = SoundLibrary::Clip(i);
        ASSERT_FALSE(clip.Empty()) << i;
        // 328 is about 1% of full scale.
        EXPECT_LT(std::abs(clip.samples.front()), 328) << i;
        EXPECT_LT(std::abs(clip.samples.back()), 328) << i;
    }
}

// The game renders its sounds on a worker thread while the main thread may ask for one that
// is not ready yet.
TEST(SoundLibraryTest, ClipsMadeOnTwoThreadsAtOnceAreTheSame) {
    std::vector<engine::AudioClip> worker(SoundLibrary::kClipCount);
    // One thread counts up and the other down, so they ask for different clips first and cross on
    // the way. Each writes to its own vector, and the join comes before the worker's results are
    // read.
    std::thread other([&] {
        for (int i = 0; i < SoundLibrary::kClipCount; ++i) {
            worker[static_cast<std::size_t>(i)] = SoundLibrary::Clip(i);
        }
    });
    std::vector<engine::AudioClip> main(SoundLibrary::kClipCount);
    for (int i = SoundLibrary::kClipCount - 1; i >= 0; --i) {
        main[static_cast<std::size_t>(i)] = SoundLibrary::Clip(i);
    }
    other.join();
    for (std::size_t i = 0; i < main.size(); ++i) {
        EXPECT_EQ(main[i].samples, worker[i].samples) << i;
    }
}

TEST(SoundLibraryTest, IndicesOutsideTheListGiveNoSound) {
    // Tries a negative index and ones past the end; 20 must already be outside the list.
    for (int i : {-1, 20, 100}) {
        EXPECT_TRUE(SoundLibrary::Clip(i).Empty()) << i;
        EXPECT_TRUE(SoundLibrary::NameOf(i).empty()) << i;
    }
}

TEST(SoundLibraryTest, EveryClipSoundsDifferent) {
    std::vector<engine::AudioClip> clips;
    for (int i = 0; i < SoundLibrary::kClipCount; ++i) {
        clips.push_back(SoundLibrary::Clip(i));
    }
    for (std::size_t a = 0; a < clips.size(); ++a) {
        // Starting at a + 1 compares each pair once and no clip with itself.
        for (std::size_t b = a + 1; b < clips.size(); ++b) {
            EXPECT_NE(clips[a].samples, clips[b].samples) << a << " and " << b;
        }
    }
}

// The pitch of the loudest stretch of a clip, by autocorrelation over the range of voices.
double PitchOf(const engine::AudioClip& clip) {
    const std::size_t window = 2048;
    // Clips under 4096 samples, about 0.09 s at 44100 Hz, are too short to judge and give 0.
    if (clip.samples.size() < window * 2) {
        return 0;
    }
    std::size_t loudest = 0;
    double best = -1;
    // Windows overlap by three quarters, moving 512 samples at a time, so a loud stretch is not
    // missed between two of them.
    for (std::size_t at = 0; at + window < clip.samples.size(); at += window / 4) {
        double energy = 0;
        for (std::size_t i = at; i < at + window; ++i) {
            energy += static_cast<double>(clip.samples[i]) * clip.samples[i];
        }
        if (energy > best) {
            best = energy;
            loudest = at;
        }
    }
    // The lags stand for periods: at 44100 Hz they run from 110 to 630 samples, that is from about
    // 401 Hz down to 70 Hz.
    const std::size_t minLag = static_cast<std::size_t>(clip.sampleRate / 400);
    const std::size_t maxLag = static_cast<std::size_t>(clip.sampleRate / 70);
    std::size_t bestLag = minLag;
    // Scores can be negative, so the start value lies far below any real one.
    double bestScore = -1e300;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
        double score = 0;
        for (std::size_t i = loudest; i + lag < loudest + window; ++i) {
            score += static_cast<double>(clip.samples[i]) * clip.samples[i + lag];
        }
        // A longer lag leaves fewer products in the window; the mean keeps short lags from winning
        // by count alone.
        score /= static_cast<double>(window - lag);
        if (score > bestScore) {
            bestScore = score;
            bestLag = lag;
        }
    }
    // The best lag is one period in samples: 441 at 44100 Hz means 100 Hz.
    return static_cast<double>(clip.sampleRate) / static_cast<double>(bestLag);
}

// Seat 0 speaks with a low voice, the other seats with a high one, word for word.
TEST(SoundLibraryTest, TheTwoVoicesOfACallDiffer) {
    // Each pair holds seat 0's clip first and the other seats' clip second; the order of the
    // indices differs between the pairs.
    const std::pair<int, int> sameWord[] = {{10, 14}, {15, 11}, {16, 12}, {17, 13}};
    for (const auto& [seat0, others] : sameWord) {
        const double low = PitchOf(SoundLibrary::Clip(seat0));
        const double high = PitchOf(SoundLibrary::Clip(others));
        // A low voice at 120 Hz would need a high one above 156 Hz.
        EXPECT_GT(high, low * 1.3)
            << seat0 << ": " << low << " Hz, " << others << ": " << high << " Hz";
    }
}

TEST(SoundLibraryTest, TheShuffleLoopsWithoutASeam) {
    // A ratio of up to 1 means the jump at the seam is no bigger than the clip's own large steps.
    EXPECT_LE(WrapJumpRatio(SoundLibrary::Clip(0)), 1.0);
}

TEST(SoundLibraryTest, TheMenuMusicLoopsWithoutASeamOrAGap) {
    const engine::AudioClip music = SoundLibrary::MenuMusic();
    EXPECT_NEAR(music.Seconds(), MusicLoop::Seconds(), 0.001);
    EXPECT_GE(music.Seconds(), 6.0);
    EXPECT_LE(WrapJumpRatio(music), 1.0);
    // No silence at either end: the loop plays on, it does not restart.
    const auto loudness = [&](std::size_t from, std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) {
            sum += std::abs(static_cast<double>(music.samples[i]));
        }
        return sum / static_cast<double>(to - from);
    };
    // A tenth of a second at 44100 samples per second, compared by mean absolute value at both
    // ends.
    const std::size_t tenth = 4410;
    EXPECT_GT(loudness(0, tenth), 300);
    EXPECT_GT(loudness(music.samples.size() - tenth, music.samples.size()), 300);
    EXPECT_LT(Peak(music), 32767 * 95 / 100);
}

TEST(SoundLibraryTest, MusicIsFoundByName) {
    EXPECT_TRUE(SoundLibrary::Music("menu").has_value());
    // Names are case sensitive, and an unknown name gives no value instead of a default clip.
    EXPECT_FALSE(SoundLibrary::Music("Menu").has_value());
    EXPECT_FALSE(SoundLibrary::Music("").has_value());
}

TEST(VoiceBankTest, SpeaksTheFourCallsInBothVoicesAndNothingElse) {
    for (char voice : {'A', 'B'}) {
        for (const char* word : {"Truco", "Six", "Nine", "Twelve"}) {
            SCOPED_TRACE(std::string(1, voice) + word);
            const auto clip = VoiceBank::Call(voice, word);
            ASSERT_TRUE(clip.has_value());
            EXPECT_GT(clip->Seconds(), 0.2);
            EXPECT_LT(clip->Seconds(), 1.5);
        }
    }
    // An unknown voice, an unknown word and a wrong case must each give no value.
    EXPECT_FALSE(VoiceBank::Call('C', "Truco").has_value());
    EXPECT_FALSE(VoiceBank::Call('A', "Hello").has_value());
    EXPECT_FALSE(VoiceBank::Call('A', "truco").has_value());
}

// The formant voice stands in when the build had no speech synthesiser: it must speak every
// call on its own.
TEST(FormantVoiceTest, SpeaksEveryCallWithoutARecording) {
    for (const char* word : {"Truco", "Six", "Nine", "Twelve"}) {
        SCOPED_TRACE(word);
        const auto phones = FormantVoice::Word(word);
        ASSERT_FALSE(phones.empty());
        for (const auto& timbre : {FormantVoice::Low(), FormantVoice::High()}) {
            const std::vector<double> spoken = FormantVoice::Speak(phones, timbre);
            // 8820 samples, a fifth of a second at 44100 Hz.
            ASSERT_GT(spoken.size(), 44100u / 5);
            double peak = 0;
            for (double v : spoken) {
                ASSERT_TRUE(std::isfinite(v));
                peak = std::max(peak, std::abs(v));
            }
            // Speak must scale its output so that the largest magnitude is 1, whatever the word or
            // timbre.
            EXPECT_NEAR(peak, 1.0, 1e-9);
        }
    }
    // The stand-in keeps the two voices apart as the recordings do.
    const auto clipOf = [](const FormantVoice::Timbre& timbre) {
        engine::AudioClip clip;
        for (double v : FormantVoice::Speak(FormantVoice::Word("Nine"), timbre)) {
            // With a peak of 1 the factor 30000 stays within the 16-bit limit of 32767.
            clip.samples.push_back(static_cast<std::int16_t>(v * 30000));
        }
        return clip;
    };
    EXPECT_GT(PitchOf(clipOf(FormantVoice::High())), PitchOf(clipOf(FormantVoice::Low())) * 1.3);
    EXPECT_TRUE(FormantVoice::Word("Hello").empty());
    // No phones must give no samples, so an unknown word ends in silence and not in an error.
    EXPECT_TRUE(FormantVoice::Speak({}, FormantVoice::Low()).empty());
}

}  // namespace
}  // namespace truco::sound
