#pragma once

#include <string_view>

namespace engine {

// Milestones of the start-up, for finding where the time before the first frame goes: with
// TRUCO_STARTUP_TRACE set in the environment each mark writes a line to the debug log with the
// milliseconds since the first mark and the thread it was made on; without it a mark costs a
// load and a branch.
class StartupTrace {
  public:
    static void Mark(std::string_view phase);
    static bool Enabled();
};

}  // namespace engine
