/*
 * Renders the game's sound effects in code and hands them out by index. Most effects layer tones,
 * noise and bells on a Synth of fixed length, then turn it into a clip with a chosen peak; the
 * calls come from VoiceBank and the menu music from MusicLoop. Clip's switch and the name table
 * share one numbering, so an effect that is added or moved must change in both. Random details use
 * fixed seeds, which keeps an effect from varying between calls.
 */
#include "sound/SoundLibrary.h"

#include <array>
#include <cmath>
#include <random>

#include "sound/FormantVoice.h"
#include "sound/MusicLoop.h"
#include "sound/Synth.h"
#include "sound/VoiceBank.h"

namespace truco::sound {
namespace {

using Wave = Synth::Wave;

// Equal temperament from note 69 at 440 Hz: 12 steps double the frequency, so note 81 gives 880.
double Hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Two riffles of a deck, each a quick run of card ticks that speeds up and then dies away,
// with the soft rush of the bridge; loops without a seam.
engine::AudioClip Shuffle() {
    Synth s(1.6, true);
    // One generator serves both riffles, so the second does not repeat the jitter of the first.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(0.0, 1.0);
    for (int riffle = 0; riffle < 2; ++riffle) {
        const double start = riffle * 0.8;
        double t = start + 0.02;
        for (int k = 0; k < 40; ++k) {
            const double progress = k / 40.0;
            // Swells from 0.35 at the first tick to 1 at the twentieth step of forty, and is back
            // near 0.4 at the last.
            const double loud = 0.35 + 0.65 * std::sin(progress * 3.14159);
            s.Noise(t, 0.012, 0.5 * loud * (0.7 + 0.3 * jitter(rng)), 2600 + 1800 * jitter(rng),
                    3200, 1800, {0.0005, 0.006, 0.003},
                    static_cast<std::uint32_t>(k + 40 * riffle));
            // The gap shrinks from 16-19 ms to about 11-14 ms. Even with the largest jitter the
            // ticks end before 0.7 s, clear of the next riffle at 0.8 s.
            t += 0.016 - 0.005 * progress + 0.003 * jitter(rng);
        }
        // 99 and 100 stay apart from the 0 to 79 used by the ticks. The second rush ends at 1.58
        // s, just inside the 1.6 s loop.
        s.Noise(start + 0.62, 0.16, 0.18, 1200, 700, 900, {0.02, 0.1, 0},
                static_cast<std::uint32_t>(99 + riffle));
    }
    return s.ToClip(0.7);
}

engine::AudioClip SlideCard() {
    Synth s(0.26);
    s.Noise(0, 0.22, 0.7, 1400, 3800, 2200, {0.01, 0.12, 0});
    // The low thump starts while the slide is still sounding, as the card comes to rest.
    s.Tone(0.19, 0.05, 140, 0.25, Wave::Sine, {0.002, 0.03, 0.015});
    return s.ToClip(0.7);
}

engine::AudioClip FlipCard() {
    Synth s(0.09);
    s.Noise(0, 0.05, 0.8, 3500, 2000, 2500, {0.001, 0.03, 0.012});
    s.Tone(0.0, 0.04, 900, 0.2, Wave::Sine, {0.001, 0.02, 0.01}, 500);
    return s.ToClip(0.6);
}

engine::AudioClip DealCard() {
    Synth s(0.1);
    s.Tone(0, 0.08, 620, 0.6, Wave::Sine, {0.001, 0.03, 0.03}, 300);
    s.Noise(0, 0.03, 0.3, 4000, 4000, 3000, {0.001, 0.02, 0.01});
    return s.ToClip(0.6);
}

engine::AudioClip Ok() {
    Synth s(0.45);
    s.Tone(0, 0.18, Hz(84), 0.5, Wave::Triangle, {0.004, 0.06, 0.09});
    // A fifth above the first note and begun before that one ends, so the two overlap; the quiet
    // sine an octave higher adds shine.
    s.Tone(0.11, 0.32, Hz(91), 0.5, Wave::Triangle, {0.004, 0.1, 0.14});
    s.Tone(0.11, 0.32, Hz(103), 0.12, Wave::Sine, {0.004, 0.1, 0.08});
    return s.ToClip(0.7);
}

engine::AudioClip NotOk() {
    Synth s(0.42);
    s.Tone(0, 0.16, 233, 0.4, Wave::Square, {0.005, 0.04, 0});
    // About a fourth lower than the first tone, after a gap of 20 ms.
    s.Tone(0.18, 0.22, 175, 0.4, Wave::Square, {0.005, 0.08, 0});
    // A square wave is dense: a lower peak keeps it as loud as the other effects.
    return s.ToClip(0.45);
}

engine::AudioClip Click() {
    Synth s(0.05);
    s.Tone(0, 0.035, 1800, 0.6, Wave::Sine, {0.0005, 0.01, 0.006}, 1200);
    s.Noise(0, 0.01, 0.4, 5000, 5000, 4000, {0.0003, 0.005, 0.002});
    return s.ToClip(0.6);
}

engine::AudioClip EarnCoins() {
    Synth s(1.6);
    constexpr std::array<double, 6> kPings = {2637, 3136, 2794, 3520, 3322, 4186};
    for (std::size_t i = 0; i < kPings.size(); ++i) {
        // The table is halved here, so 2637 sounds at 1318.5 Hz: change the pitches with that in
        // mind.
        s.Bell(0.07 * static_cast<double>(i), kPings[i] / 2, 0.35, 0.12);
    }
    s.Bell(0.5, Hz(96) / 2, 0.45, 0.25);
    return s.ToClip(0.75);
}

engine::AudioClip LoseGame() {
    Synth s(2.45);
    constexpr std::array<int, 4> kNotes = {67, 66, 65, 64};
    for (std::size_t i = 0; i < kNotes.size(); ++i) {
        // Three short notes step down by semitones and the fourth is held. It starts at 1.14 s and
        // ends at 2.34 s, which the 2.45 s length must cover.
        const bool last = i + 1 == kNotes.size();
        const double at = 0.38 * static_cast<double>(i);
        s.Tone(at, last ? 1.2 : 0.36, Hz(kNotes[i] - 12), 0.5, Wave::Saw, {0.03, 0.15, 0}, 0,
               last ? 0.02 : 0.004);
        s.Tone(at, last ? 1.2 : 0.36, Hz(kNotes[i] - 24), 0.25, Wave::Triangle, {0.03, 0.15, 0});
    }
    return s.ToClip(0.7);
}

engine::AudioClip WinGame() {
    Synth s(2.1);
    constexpr std::array<int, 4> kArpeggio = {72, 76, 79, 84};
    for (std::size_t i = 0; i < kArpeggio.size(); ++i) {
        s.Tone(0.1 * static_cast<double>(i), 0.18, Hz(kArpeggio[i]), 0.35, Wave::Square,
               {0.004, 0.05, 0.1});
    }
    // The arpeggio's four notes return together as a held chord, entering just before the last
    // single note ends.
    for (int note : {72, 76, 79, 84}) {
        s.Tone(0.42, 1.3, Hz(note), 0.2, Wave::Saw, {0.02, 0.5, 0.6}, 0, 0.004);
    }
    s.Bell(0.42, Hz(96), 0.2, 0.4);
    return s.ToClip(0.75);
}

engine::AudioClip Congratulations() {
    Synth s(2.6);
    // The herald's call: three short notes and a long one, over a held chord.
    constexpr std::array<double, 4> kAt = {0, 0.14, 0.28, 0.44};
    constexpr std::array<int, 4> kNotes = {67, 67, 67, 72};
    for (std::size_t i = 0; i < 4; ++i) {
        const bool last = i == 3;
        s.Tone(kAt[i], last ? 1.2 : 0.12, Hz(kNotes[i]), 0.4, Wave::Saw, {0.01, 0.04, 0}, 0,
               last ? 0.006 : 0);
    }
    for (int note : {60, 64, 67}) {
        // The chord enters at 0.44 s, together with the long fourth note of the call.
        s.Tone(0.44, 1.6, Hz(note), 0.16, Wave::Saw, {0.05, 0.6, 0}, 0, 0.003);
    }
    std::mt19937 rng(3);
    // Both ends are included, so the bells fall on any semitone from 84 to 100.
    std::uniform_int_distribution<int> sparkle(84, 100);
    for (int i = 0; i < 10; ++i) {
        s.Bell(0.5 + 0.12 * i, Hz(sparkle(rng)), 0.1, 0.15);
    }
    return s.ToClip(0.75);
}

engine::AudioClip LaughSkull() {
    // Lower, darker and breathier than the voice of FormantVoice::Low.
    const std::vector<double> laugh = FormantVoice::Laugh({95, 0.92, 0.12});
    // The length follows the laugh, about 1.65 s, plus 0.6 s of room for the echo to die away.
    Synth s(static_cast<double>(laugh.size()) / Synth::kRate + 0.6);
    s.Mix(0, laugh);
    s.Echo(0.13, 0.4, 3);
    return s.ToClip(0.8);
}

// A call that VoiceBank cannot supply becomes an empty clip, not an error.
engine::AudioClip Voice(char voice, std::string_view word) {
    return VoiceBank::Call(voice, word).value_or(engine::AudioClip{});
}

// Indexed by the same numbers as the cases of Clip. Too many names fail to compile, but too few
// leave empty names at the end.
constexpr std::array<std::string_view, SoundLibrary::kClipCount> kNames = {
    "shuffle",         "slide",         "flip",         "deal",      "ok",          "not-ok",
    "click",           "coins-ad",      "lose",         "win",       "truco-seat0", "six-others",
    "nine-others",     "twelve-others", "truco-others", "six-seat0", "nine-seat0",  "twelve-seat0",
    "congratulations", "laugh-skull",
};

}  // namespace

// Voice A speaks the calls named seat0 and voice B those named others. The numbers are not grouped
// by voice, so keep the order when editing. An unknown index gives an empty clip.
engine::AudioClip SoundLibrary::Clip(int index) {
    switch (index) {
        case 0:
            return Shuffle();
        case 1:
            return SlideCard();
        case 2:
            return FlipCard();
        case 3:
            return DealCard();
        case 4:
            return Ok();
        case 5:
            return NotOk();
        case 6:
            return Click();
        case 7:
            return EarnCoins();
        case 8:
            return LoseGame();
        case 9:
            return WinGame();
        case 10:
            return Voice('A', "Truco");
        case 11:
            return Voice('B', "Six");
        case 12:
            return Voice('B', "Nine");
        case 13:
            return Voice('B', "Twelve");
        case 14:
            return Voice('B', "Truco");
        case 15:
            return Voice('A', "Six");
        case 16:
            return Voice('A', "Nine");
        case 17:
            return Voice('A', "Twelve");
        case 18:
            return Congratulations();
        case 19:
            return LaughSkull();
        default:
            return {};
    }
}

// Gives an empty name for an index out of range. The views point at string literals and stay valid
// for the whole run.
std::string_view SoundLibrary::NameOf(int index) {
    return index >= 0 && index < kClipCount ? kNames[static_cast<std::size_t>(index)] : "";
}

engine::AudioClip SoundLibrary::MenuMusic() {
    return MusicLoop::Render();
}

// An unknown name gives no value, so callers can tell it from an empty clip, unlike with Clip.
std::optional<engine::AudioClip> SoundLibrary::Music(std::string_view name) {
    if (name == "menu") {
        return MenuMusic();
    }
    return std::nullopt;
}

}  // namespace truco::sound
