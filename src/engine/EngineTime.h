#pragma once

#include <cstdint>

namespace engine {

// The times of the current frame. Scaled time moves with timeScale (0 while the game is paused);
// unscaled time is real time (or virtual time in the headless backend).
struct EngineTime {
    double timeScale = 1;
    double deltaTime = 0;          // scaled seconds of this frame
    double unscaledDeltaTime = 0;  // real seconds of this frame
    double time = 0;               // scaled seconds since start
    double unscaledTime = 0;
    double fixedStep = 0.02;         // seconds of a fixed tick (50 Hz)
    double maximumDeltaTime = 0.25;  // a longer stall counts as this much, so waits do not leap
    std::uint64_t frameCount = 0;
};

}  // namespace engine
