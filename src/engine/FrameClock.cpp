/*
 * Reads either the system clock or a stored instant, chosen once by the factory used; only the
 * stored instant can be moved by Advance.
 */
#include "engine/FrameClock.h"

namespace engine {

FrameClock FrameClock::Real() {
    return FrameClock{};
}

FrameClock FrameClock::Virtual(TimePoint start) {
    FrameClock clock;
    clock.virtual_ = true;
    clock.now_ = start;
    return clock;
}

FrameClock::TimePoint FrameClock::Now() const {
    return virtual_ ? now_ : std::chrono::system_clock::now();
}

void FrameClock::Advance(std::chrono::nanoseconds step) {
    if (virtual_) {
        now_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
    }
}

}  // namespace engine
