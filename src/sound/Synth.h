#pragma once

#include <cstdint>
#include <vector>

#include "engine/AudioClip.h"

namespace truco::sound {

// A mixing buffer and the handful of instruments the game's sounds are made of. Times are in
// seconds. A looping buffer wraps whatever rings past its end back onto its start, so the
// loop has no seam.
class Synth {
  public:
    static constexpr int kRate = 44100;

    enum class Wave { Sine, Triangle, Square, Saw };

    struct Envelope {
        double attack = 0.005;
        double release = 0.05;  // fade at the end of the note
        double decay = 0;       // when above 0, an exponential fall with this time constant
    };

    explicit Synth(double seconds, bool looping = false);

    // A note that may glide to `toFrequency`, with optional vibrato; square and saw are
    // band-limited by summing harmonics so they do not alias.
    void Tone(double start, double duration, double frequency, double amplitude, Wave wave,
              Envelope env, double toFrequency = 0, double vibrato = 0);
    // Noise coloured by a band-pass that may sweep from one centre to another.
    void Noise(double start, double duration, double amplitude, double fromCentre, double toCentre,
               double bandwidth, Envelope env, std::uint32_t seed = 1);
    // A plucked string (Karplus-Strong): guitar-like, rings out on its own.
    void Pluck(double start, double frequency, double amplitude, double ringSeconds,
               std::uint32_t seed = 7);
    // A struck metal: a few inharmonic partials decaying at different speeds.
    void Bell(double start, double frequency, double amplitude, double decay);
    // Adds a delayed, quieter copy, repeated (a small room or a canyon).
    void Echo(double delay, double feedback, int repeats);
    // Mixes raw samples in at a time.
    void Mix(double start, const std::vector<double>& samples, double gain = 1);

    // Scales to the given peak (a fraction of full scale) and rounds to 16 bits.
    engine::AudioClip ToClip(double peak = 0.8) const;
    std::size_t Length() const { return _buffer.size(); }

  private:
    void Add(long index, double value);
    static double Shape(const Envelope& env, double t, double duration);

    std::vector<double> _buffer;
    bool _looping;
};

}  // namespace truco::sound
