#pragma once

#include <chrono>
#include <optional>

namespace truco::server {

// When the store's calls made on this thread must be over: the answer to a request is worth
// something only while the game still waits for it, so a call that waits for the store (a
// failover, a slot on the move) gives up by then. Set for a scope; an inner scope may only
// shorten the time left, and the outer one holds again when it ends.
class StoreDeadline {
  public:
    using Clock = std::chrono::steady_clock;

    explicit StoreDeadline(Clock::time_point until);
    // The sooner of the deadline in force and `wait` from now.
    static StoreDeadline Within(Clock::duration wait);
    ~StoreDeadline();
    StoreDeadline(const StoreDeadline&) = delete;
    StoreDeadline& operator=(const StoreDeadline&) = delete;

    // The deadline in force on this thread, if any.
    static std::optional<Clock::time_point> Current();
    // The time left before the deadline in force, or `otherwise` without one; never below zero.
    static Clock::duration Left(Clock::duration otherwise);
    // Sleeps for the pause when the deadline in force leaves time for a try after it; false, at
    // once, when it does not.
    static bool Pause(Clock::duration pause);

  private:
    std::optional<Clock::time_point> outer_;
};

}  // namespace truco::server
