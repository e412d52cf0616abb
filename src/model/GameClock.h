#pragma once

#include <chrono>
#include <functional>

namespace truco {

// The game's clock: UTC for the profile's last log-in and the rooms' creation time, local
// time for turn timers and the elapsed-time display. Tests freeze or move it; the app
// wires it to the engine's frame clock so that one virtual time drives everything.
class GameClock {
  public:
    using Clock = std::chrono::system_clock;
    using TimePoint = Clock::time_point;
    using Duration = Clock::duration;

    static TimePoint UtcNow();

    // The wall-clock time of the player's time zone, expressed as a time point
    // (UTC now plus the zone's offset).
    static TimePoint LocalNow();

    // The millisecond part (0-999) of a time point.
    static int Millisecond(TimePoint time);

    static std::chrono::minutes UtcOffset();
    static void SetUtcOffset(std::chrono::minutes offset);

    // Freezes the clock at the given UTC instant; Advance moves it from there.
    static void SetFixed(TimePoint utc);
    static void Advance(Duration step);

    // Reads UTC from the given source from now on (for example the engine's frame clock).
    static void SetSource(std::function<TimePoint()> utcSource);

    // Back to the system clock and the system's time-zone offset.
    static void UseSystemClock();
};

}  // namespace truco
