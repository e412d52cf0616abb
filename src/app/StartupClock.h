#pragma once

namespace truco {

// How long the game took to its first drawn frame, written to the debug log two ways: from
// main() on the steady clock, exact; and from the start of the process, which the system keeps
// only in 10 ms ticks, so that figure may read up to 10 ms long but also counts the loading
// before main(). The line also gives the wall clock of the frame, for timing from outside.
class StartupClock {
  public:
    static void MarkMain();
    static void LogFirstFrame();
    // Milliseconds since the process started; negative when the system does not tell.
    static double MillisecondsSinceProcessStart();
};

}  // namespace truco
