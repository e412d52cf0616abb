#pragma once

#include <chrono>

namespace engine {

// The engine's clock of frames. Real (the system clock) in the window; virtual in the headless
// backend, where it starts at a chosen instant and moves only as frames are stepped, so the
// game's clock wired to it moves timers, routines and animations with one time.
class FrameClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    static FrameClock Real();
    static FrameClock Virtual(TimePoint start);

    bool IsVirtual() const { return virtual_; }
    TimePoint Now() const;
    // Moves a virtual clock on; a real clock ignores it.
    void Advance(std::chrono::nanoseconds step);

  private:
    bool virtual_ = false;
    TimePoint now_{};
};

}  // namespace engine
