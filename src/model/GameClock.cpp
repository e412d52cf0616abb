/*
 * Answers time queries from one process-wide state that may hold a fixed instant, a replacement
 * source or neither. UtcNow prefers them in that order and falls back to the system clock; local
 * time is its result plus a cached zone offset.
 */
#include "model/GameClock.h"

#include <ctime>
#include <mutex>
#include <optional>

namespace truco {
namespace {

std::chrono::minutes SystemUtcOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(local.tm_gmtoff));
}

// Online continuations read the clock from worker threads, hence the lock; it is held only
// for the copy of a few words.
struct ClockState {
    std::mutex lock;
    std::optional<GameClock::TimePoint> fixed;
    std::function<GameClock::TimePoint()> source;
    std::optional<std::chrono::minutes> offset;
};

// Built on first use, and the language makes that first construction happen once even with several
// threads.
ClockState& State() {
    static ClockState state;
    return state;
}

}  // namespace

GameClock::TimePoint GameClock::UtcNow() {
    auto& state = State();
    // The source is copied under the lock but called after its release, so a source that itself
    // uses GameClock does not deadlock on the mutex.
    std::function<TimePoint()> source;
    {
        std::lock_guard guard(state.lock);
        if (state.fixed)
            return *state.fixed;
        source = state.source;
    }
    return source ? source() : Clock::now();
}

GameClock::TimePoint GameClock::LocalNow() {
    return UtcNow() + UtcOffset();
}

int GameClock::Millisecond(TimePoint time) {
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    const auto part = sinceEpoch.count() % 1000;
    // Before the epoch the remainder is negative: -1 ms leaves -1, which becomes 999.
    return static_cast<int>(part < 0 ? part + 1000 : part);
}

std::chrono::minutes GameClock::UtcOffset() {
    auto& state = State();
    std::lock_guard guard(state.lock);
    // The system is asked once; a later zone change shows only after UseSystemClock clears the
    // offset.
    if (!state.offset)
        state.offset = SystemUtcOffset();
    return *state.offset;
}

void GameClock::SetUtcOffset(std::chrono::minutes offset) {
    auto& state = State();
    std::lock_guard guard(state.lock);
    state.offset = offset;
}

void GameClock::SetFixed(TimePoint utc) {
    auto& state = State();
    std::lock_guard guard(state.lock);
    state.fixed = utc;
}

void GameClock::Advance(Duration step) {
    // Advancing a running clock also freezes it, at the moved instant.
    const TimePoint now = UtcNow();
    SetFixed(now + step);
}

void GameClock::SetSource(std::function<TimePoint()> utcSource) {
    auto& state = State();
    std::lock_guard guard(state.lock);
    // A fixed instant would hide the new source, since UtcNow looks at it first.
    state.fixed.reset();
    state.source = std::move(utcSource);
}

void GameClock::UseSystemClock() {
    auto& state = State();
    std::lock_guard guard(state.lock);
    state.fixed.reset();
    state.source = nullptr;
    state.offset.reset();
}

}  // namespace truco
