#pragma once

#include <string_view>

namespace engine {

// Milestones of the start-up, for finding where the time before the first frame goes: with
// TRUCO_STARTUP_TRACE set in the environment each mark writes a line to the debug log with the
// milliseconds since the first mark, the thread it was made on and the processor time that
// thread has used (a phase that took longer than its processor time waited); without it a mark
// costs a load and a branch.
class StartupTrace {
  public:
    static void Mark(std::string_view phase);
    static bool Enabled();
};

}  // namespace engine
