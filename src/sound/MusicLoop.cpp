#include "sound/MusicLoop.h"

#include <array>
#include <cmath>

#include "sound/Synth.h"

namespace truco::sound {
namespace {

double Hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

struct Chord {
    int bass;
    std::array<int, 4> voicing;
};

// Cmaj7 - Am7 - Dm7 - G7, voiced close in the middle of the guitar.
constexpr std::array<Chord, 4> kProgression = {{
    {48, {55, 59, 64, 67}},
    {45, {55, 60, 64, 67}},
    {50, {57, 60, 65, 69}},
    {43, {55, 59, 62, 65}},
}};

// Bossa comping: where in the bar (in eighths) the chord is struck.
constexpr std::array<int, 5> kComp = {0, 3, 4, 6, 7};

struct Note {
    double beat;
    int midi;
    double beats;
};

// A lazy melody over the four bars; it ends on the note that leads back to the first one.
constexpr std::array<Note, 14> kMelody = {{
    {0, 76, 1.5},
    {1.5, 74, 0.5},
    {2, 72, 2},
    {4, 72, 1},
    {5, 76, 1},
    {6, 79, 2},
    {8, 77, 1.5},
    {9.5, 76, 0.5},
    {10, 74, 2},
    {12, 71, 1},
    {13, 74, 1},
    {14, 77, 1},
    {15, 74, 0.5},
    {15.5, 71, 0.5},
}};

}  // namespace

engine::AudioClip MusicLoop::Render() {
    const double beat = 60.0 / kBeatsPerMinute;
    Synth synth(Seconds(), true);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kProgression[static_cast<std::size_t>(bar)];
        const double barStart = bar * 4 * beat;
        // Bass: root on one, fifth on three, a soft round tone.
        synth.Tone(barStart, beat * 1.8, Hz(chord.bass - 12), 0.32, Synth::Wave::Triangle,
                   {0.01, 0.2, 0.9});
        synth.Tone(barStart + 2 * beat, beat * 1.8, Hz(chord.bass - 5), 0.28, Synth::Wave::Triangle,
                   {0.01, 0.2, 0.9});
        for (std::size_t k = 0; k < kComp.size(); ++k) {
            const double at = barStart + kComp[k] * beat / 2;
            for (std::size_t s = 0; s < chord.voicing.size(); ++s) {
                // A quick strum: the strings sound one after another.
                synth.Pluck(at + 0.012 * static_cast<double>(s), Hz(chord.voicing[s]), 0.11, 0.9,
                            static_cast<std::uint32_t>(bar * 31 + k * 7 + s));
            }
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            const double accent = eighth % 2 == 0 ? 0.05 : 0.09;
            synth.Noise(barStart + eighth * beat / 2, 0.06, accent, 8000, 9000, 3000,
                        {0.003, 0.04, 0.02}, static_cast<std::uint32_t>(bar * 8 + eighth + 100));
        }
    }
    for (const Note& n : kMelody) {
        synth.Bell(n.beat * beat, Hz(n.midi), 0.12, std::min(0.5, n.beats * beat));
        synth.Tone(n.beat * beat, n.beats * beat, Hz(n.midi), 0.06, Synth::Wave::Sine,
                   {0.02, 0.08, 0});
    }
    return synth.ToClip(0.6);
}

}  // namespace truco::sound
