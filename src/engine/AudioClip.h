#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A sound in memory: signed 16-bit mono samples at the given rate.
struct AudioClip {
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;

    bool Empty() const { return samples.empty(); }
    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

}  // namespace engine
