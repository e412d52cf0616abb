/*
 * Renders notes, noise, strings and bells as doubles at 44100 samples a second and sums them in
 * one buffer. The instruments and the effects write through Add, which decides what happens to
 * samples beyond the ends, so it alone knows about looping there. Echo repeats only what the
 * buffer already holds, so it has to follow the sounds it should repeat. Levels while mixing are
 * relative, since ToClip scales the finished sum by its loudest sample and leaves the buffer as it
 * was.
 */
#include "sound/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "sound/Resonator.h"

namespace truco::sound {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// A sine by table: the sounds need millions of them and the table is exact to 1e-6.
class SineTable {
  public:
    static double At(double phase) { return AtUnit(phase - std::floor(phase)); }
    // For a phase already in [0, 1).
    static double AtUnit(double phase) {
        // Built on first use and shared from then on; initialisation of a local static is
        // thread-safe.
        static const SineTable table;
        const double x = phase * kSize;
        const auto i = static_cast<std::size_t>(x);
        const double f = x - static_cast<double>(i);
        // Interpolates between neighbours: phase 0.25 gives x = 1024, entry 1024 with f = 0, hence
        // 1.
        return table._v[i] + (table._v[i + 1] - table._v[i]) * f;
    }

  private:
    static constexpr std::size_t kSize = 4096;
    SineTable() {
        // One entry more than kSize, so that i + 1 is still inside the table when i is 4095.
        for (std::size_t i = 0; i <= kSize; ++i) {
            _v[i] = std::sin(kTau * static_cast<double>(i) / kSize);
        }
    }
    std::array<double, kSize + 1> _v{};
};

// The step correction that takes the alias out of a jump in a saw or square wave.
double PolyBlep(double t, double dt) {
    // The correction runs from -1 to 0 just after the jump and from 0 to 1 just before it. A saw
    // at phase 0 thus becomes -1 - (-1) = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Expects phase in [0, 1) and dt as the part of a cycle one sample covers, which is also the width
// of the smoothed zone on each side of a jump.
double WaveAt(Synth::Wave wave, double phase, double dt) {
    switch (wave) {
        case Synth::Wave::Sine:
            return SineTable::At(phase);
        case Synth::Wave::Triangle:
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Synth::Wave::Square: {
            double s = phase < 0.5 ? 1.0 : -1.0;
            // A square jumps up at phase 0 and down at 0.5. The second jump is corrected by
            // shifting the phase half a cycle, so it too falls at 0, and subtracting.
            s += PolyBlep(phase, dt);
            double shifted = phase + 0.5;
            shifted -= std::floor(shifted);
            return s - PolyBlep(shifted, dt);
        }
        case Synth::Wave::Saw:
            return 2 * phase - 1 - PolyBlep(phase, dt);
    }
    return 0;
}

}  // namespace

Synth::Synth(double seconds, bool looping)
    : _buffer(static_cast<std::size_t>(std::max(0.0, seconds) * kRate), 0.0), _looping(looping) {}

// With 100 samples in a looping buffer, index 230 lands on 30 and -10 on 90; a one-shot buffer
// drops both. The check for an empty buffer comes first because wrapping by 0 would never end.
void Synth::Add(long index, double value) {
    const long n = static_cast<long>(_buffer.size());
    if (n == 0) {
        return;
    }
    if (_looping) {
        while (index >= n) {
            index -= n;
        }
        while (index < 0) {
            index += n;
        }
    } else if (index < 0 || index >= n) {
        return;
    }
    _buffer[static_cast<std::size_t>(index)] += value;
}

// The three parts multiply, so a note shorter than attack plus release never reaches full level.
// Halfway through the attack the factor is 0.5.
double Synth::Shape(const Envelope& env, double t, double duration) {
    double a = 1;
    if (env.attack > 0 && t < env.attack) {
        a *= t / env.attack;
    }
    if (env.release > 0 && t > duration - env.release) {
        a *= std::max(0.0, (duration - t) / env.release);
    }
    if (env.decay > 0) {
        a *= std::exp(-t / env.decay);
    }
    return a;
}

void Synth::Tone(double start, double duration, double frequency, double amplitude, Wave wave,
                 Envelope env, double toFrequency, double vibrato) {
    const long first = std::lround(start * kRate);
    const long count = std::lround(duration * kRate);
    if (count <= 0) {
        return;
    }
    // Glide and decay advance by a constant factor a sample, so no power or exponential is
    // taken inside the loop.
    const double glide = toFrequency > 0 ? std::pow(toFrequency / frequency, 1.0 / count) : 1.0;
    const double fall = env.decay > 0 ? std::exp(-1.0 / (env.decay * kRate)) : 1.0;
    // The running level already carries the decay; leaving it in the envelope would apply it
    // twice.
    Envelope edges = env;
    edges.decay = 0;
    double f = frequency;
    double level = amplitude;
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double now = f;
        if (vibrato > 0) {
            // Vibrato swings 5.5 times a second and grows to full depth over the first 0.15 s;
            // 0.01 means one percent up and down.
            now *= 1 + vibrato * SineTable::At(5.5 * t) * std::min(1.0, t / 0.15);
        }
        Add(first + i, level * Shape(edges, t, duration) * WaveAt(wave, phase, now / kRate));
        // Phase is accumulated instead of computed from t, so a changing frequency bends the wave
        // without a jump.
        phase += now / kRate;
        if (phase >= 1) {
            phase -= 1;
        }
        f *= glide;
        level *= fall;
    }
}

void Synth::Noise(double start, double duration, double amplitude, double fromCentre,
                  double toCentre, double bandwidth, Envelope env, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    Resonator band;
    const long first = std::lround(start * kRate);
    const long count = std::lround(duration * kRate);
    // A band-pass of width B passes about sqrt(B/fs) of white noise; make up for it.
    const double makeUp = 1.0 / std::sqrt(std::max(bandwidth, 50.0) / kRate) * 0.5;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Retuning every 32 samples, about 0.7 ms, follows the sweep without the cost of doing it
        // each time; i = 0 qualifies, so the filter is tuned before its first step.
        if (i % 32 == 0) {
            band.Tune(fromCentre + (toCentre - fromCentre) * t / duration, bandwidth, kRate);
        }
        Add(first + i, amplitude * makeUp * Shape(env, t, duration) * band.Step(white(rng)));
    }
}

void Synth::Pluck(double start, double frequency, double amplitude, double ringSeconds,
                  std::uint32_t seed) {
    // The delay line holds one cycle in whole samples, so pitch is rounded: 440 Hz gives 100
    // samples, which sounds at 441 Hz. At least 2 are needed for the averaging.
    const auto period = static_cast<std::size_t>(std::max(2.0, kRate / frequency));
    std::vector<double> line(period);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    for (double& v : line) {
        v = white(rng);
    }
    // Soften the attack: a plucked nylon string, not a harpsichord.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 1; i < period; ++i) {
            line[i] = 0.5 * (line[i] + line[i - 1]);
        }
    }
    const long first = std::lround(start * kRate);
    const long count = std::lround(ringSeconds * kRate);
    // Damping chosen so the string falls by 60 dB over the ring time.
    const double perCycle = std::pow(0.001, static_cast<double>(period) / (ringSeconds * kRate));
    std::size_t at = 0;
    // The closing fade takes a quarter of the ring, at most 0.05 s. Below 4 samples it is 0 and
    // the division by it is never reached.
    const long fade = std::min<long>(count / 4, kRate / 20);
    for (long i = 0; i < count; ++i) {
        const std::size_t next = at + 1 == period ? 0 : at + 1;
        const double out = line[at];
        // Averaging with the next sample dulls the string a little on each pass, as well as
        // damping it. With 100 samples and a 1 s ring, perCycle is about 0.984, and 441 passes
        // bring it to 0.001.
        line[at] = perCycle * 0.5 * (line[at] + line[next]);
        at = next;
        const double tail = i > count - fade ? static_cast<double>(count - i) / fade : 1.0;
        Add(first + i, amplitude * out * tail);
    }
}

void Synth::Bell(double start, double frequency, double amplitude, double decay) {
    static constexpr double kRatio[] = {1.0, 2.76, 5.40, 8.93};
    static constexpr double kLevel[] = {1.0, 0.55, 0.30, 0.15};
    for (std::size_t k = 0; k < 4; ++k) {
        const double f = frequency * kRatio[k];
        // The ratios rise, so once one partial is too high the rest are too. At 2500 Hz the fourth
        // would be 22325 Hz and is left out.
        if (f > 18000) {
            break;
        }
        // Higher partials die sooner; stop each once it is inaudible.
        const double partialDecay = decay / (1 + static_cast<double>(k));
        Tone(start, std::min(decay * 4, partialDecay * 7), f, amplitude * kLevel[k], Wave::Sine,
             {0.001, 0.02, decay / (1 + static_cast<double>(k))});
    }
}

void Synth::Echo(double delay, double feedback, int repeats) {
    // Reads from a copy, since reading the buffer while adding to it would echo the echoes.
    // Feedback 0.5 gives repeats at 0.5, 0.25 and 0.125.
    const std::vector<double> dry = _buffer;
    const long step = std::lround(delay * kRate);
    double gain = feedback;
    for (int r = 1; r <= repeats; ++r, gain *= feedback) {
        for (std::size_t i = 0; i < dry.size(); ++i) {
            Add(static_cast<long>(i) + step * r, dry[i] * gain);
        }
    }
}

// The samples must already be at kRate; nothing is resampled here.
void Synth::Mix(double start, const std::vector<double>& samples, double gain) {
    const long first = std::lround(start * kRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        Add(first + static_cast<long>(i), samples[i] * gain);
    }
}

engine::AudioClip Synth::ToClip(double peak) const {
    double top = 0;
    for (double v : _buffer) {
        top = std::max(top, std::abs(v));
    }
    // A silent buffer gets scale 0, which avoids a division by zero.
    const double scale = top > 0 ? peak * 32767.0 / top : 0.0;
    // A one-shot sound is faded over its last milliseconds, so a tail cut by the end of the
    // buffer does not click; a loop runs on into its own start instead.
    const std::size_t fade = _looping ? 0 : std::min<std::size_t>(_buffer.size(), kRate / 100);
    engine::AudioClip clip;
    clip.sampleRate = kRate;
    clip.samples.reserve(_buffer.size());
    for (std::size_t i = 0; i < _buffer.size(); ++i) {
        const std::size_t left = _buffer.size() - i;
        // The last sample has left = 1 and so gain 0: the clip ends exactly at silence.
        const double gain = left <= fade ? static_cast<double>(left - 1) / fade : 1.0;
        clip.samples.push_back(static_cast<std::int16_t>(
            std::clamp(std::lround(_buffer[i] * scale * gain), -32767L, 32767L)));
    }
    return clip;
}

}  // namespace truco::sound
