#pragma once

namespace truco {

// How long the game took from the start of its process to its first drawn frame, measured
// against the process's start time that the system keeps, and written to the debug log.
class StartupClock {
  public:
    static void MarkMain();
    static void LogFirstFrame();
    // Milliseconds since the process started; negative when the system does not tell.
    static double MillisecondsSinceProcessStart();
};

}  // namespace truco
