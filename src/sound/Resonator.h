#pragma once

#include <cmath>
#include <numbers>

namespace truco::sound {

// A two-pole band-pass filter: one formant of a voice, or the colour given to noise.
class Resonator {
  public:
    void Tune(double frequency, double bandwidth, double sampleRate) {
        const double r = std::exp(-std::numbers::pi * bandwidth / sampleRate);
        _b1 = 2 * r * std::cos(2 * std::numbers::pi * frequency / sampleRate);
        _b2 = -r * r;
        _gain = 1 - r;
    }
    double Step(double x) {
        const double y = _gain * x + _b1 * _y1 + _b2 * _y2;
        _y2 = _y1;
        _y1 = y;
        return y;
    }

  private:
    double _b1 = 0, _b2 = 0, _gain = 0, _y1 = 0, _y2 = 0;
};

}  // namespace truco::sound
