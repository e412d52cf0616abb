/*
 * Builds sound effects in memory by adding notes, noise and echoes into one buffer of samples,
 * then turns it into a 16-bit clip. Every generator computes its samples and hands them to Add,
 * which decides what happens at the ends of the buffer, so sounds may overlap and come in any
 * order. Echo is the exception: it repeats only what is already there. Levels are free until
 * ToClip scales the whole buffer to the wanted peak.
 */
#include "view/sound/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "view/sound/Resonator.h"

namespace truco::sound {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Phase counts cycles, not radians. Square and saw are summed from sines so that no partial goes
// far past 18 kHz and folds back as a false tone: at 1000 Hz the limit is 18 harmonics, at 9000 Hz
// only 2.
double WaveAt(Synth::Wave wave, double phase, double frequency) {
    // Harmonics up to a little under the Nyquist frequency.
    const int harmonics = std::clamp(static_cast<int>(18000 / std::max(frequency, 20.0)), 1, 40);
    switch (wave) {
        case Synth::Wave::Sine:
            return std::sin(kTau * phase);
        case Synth::Wave::Triangle: {
            const double p = phase - std::floor(phase);
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        }
        case Synth::Wave::Square: {
            double s = 0;
            for (int k = 1; k <= harmonics; k += 2) {
                s += std::sin(kTau * phase * k) / k;
            }
            return s * 4 / std::numbers::pi;
        }
        case Synth::Wave::Saw: {
            double s = 0;
            for (int k = 1; k <= harmonics; ++k) {
                s += std::sin(kTau * phase * k) / k;
            }
            return s * 2 / std::numbers::pi;
        }
    }
    return 0;
}

}  // namespace

// A negative length gives an empty buffer, on which Add does nothing.
Synth::Synth(double seconds, bool looping)
    : _buffer(static_cast<std::size_t>(std::max(0.0, seconds) * kRate), 0.0), _looping(looping) {}

// A looping buffer wraps sounds round its ends: with 100 samples, index 250 lands on 50 and -1 on
// 99. Otherwise samples outside are dropped. The empty check must come first, as the remainder by
// zero is undefined.
void Synth::Add(long index, double value) {
    const long n = static_cast<long>(_buffer.size());
    if (n == 0) {
        return;
    }
    if (_looping) {
        index = ((index % n) + n) % n;
    } else if (index < 0 || index >= n) {
        return;
    }
    _buffer[static_cast<std::size_t>(index)] += value;
}

// Attack, release and decay multiply, and a value of zero switches that part off. With a duration
// of 1 and a release of 0.2, t = 0.9 gives a factor of 0.5.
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
    double phase = 0;
    const bool glide = toFrequency > 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The glide moves by equal ratios: from 200 to 800 Hz it passes 400 Hz halfway. Both
        // frequencies must be positive for it.
        double f = glide ? frequency * std::pow(toFrequency / frequency, t / duration) : frequency;
        if (vibrato > 0) {
            f *= 1 + vibrato * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.15);
        }
        Add(first + i, amplitude * Shape(env, t, duration) * WaveAt(wave, phase, f));
        // Adding up the phase step by step keeps the wave unbroken while the frequency changes;
        // computing it from t would make it jump.
        phase += f / kRate;
        phase -= std::floor(phase);
    }
}

// The same seed gives the same noise each time. The filter's centre moves in a straight line and
// is retuned every 32 samples, not at each one.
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
        if (i % 32 == 0) {
            band.Tune(fromCentre + (toCentre - fromCentre) * t / duration, bandwidth, kRate);
        }
        Add(first + i, amplitude * makeUp * Shape(env, t, duration) * band.Step(white(rng)));
    }
}

// A line of noise one period long is read round and round, each pass averaging neighbours, so high
// partials fade first. The period is a whole number of samples, so high notes are tuned more
// coarsely.
void Synth::Pluck(double start, double frequency, double amplitude, double ringSeconds,
                  std::uint32_t seed) {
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
    // The last quarter of the note, at most a twentieth of a second, fades to zero so that it does
    // not end in a click. Under four samples the fade is zero and the division below is never
    // reached.
    const long fade = std::min<long>(count / 4, kRate / 20);
    for (long i = 0; i < count; ++i) {
        const std::size_t next = (at + 1) % period;
        const double out = line[at];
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
        // The ratios rise, so once one partial is too high the rest are too: at 5000 Hz the third
        // would be 27000 Hz and only two sound.
        if (f > 18000) {
            break;
        }
        Tone(start, decay * 5, f, amplitude * kLevel[k], Wave::Sine,
             {0.001, 0.02, decay / (1 + static_cast<double>(k))});
    }
}

void Synth::Echo(double delay, double feedback, int repeats) {
    // Repeats are made from a copy, or they would echo each other. A feedback of 0.5 gives gains
    // of 0.5, 0.25 and 0.125.
    const std::vector<double> dry = _buffer;
    const long step = std::lround(delay * kRate);
    double gain = feedback;
    for (int r = 1; r <= repeats; ++r, gain *= feedback) {
        for (std::size_t i = 0; i < dry.size(); ++i) {
            Add(static_cast<long>(i) + step * r, dry[i] * gain);
        }
    }
}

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
    // A silent buffer gets scale 0 instead of a division by zero. With a top of 2 and a peak of
    // 0.5 the loudest sample becomes about 16384; a peak above 1 is clipped by the clamp.
    const double scale = top > 0 ? peak * 32767.0 / top : 0.0;
    engine::AudioClip clip;
    clip.sampleRate = kRate;
    clip.samples.reserve(_buffer.size());
    for (double v : _buffer) {
        clip.samples.push_back(
            static_cast<std::int16_t>(std::clamp(std::lround(v * scale), -32767L, 32767L)));
    }
    return clip;
}

}  // namespace truco::sound
