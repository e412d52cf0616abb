#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine's debug log: single lines of text, to standard error unless a sink is set (tests
// collect the lines). Line breaks inside a message are turned into blanks.
class DebugLog {
  public:
    using Sink = std::function<void(const std::string& line)>;

    static void Write(std::string_view message);
    static void SetSink(Sink sink);  // an empty sink restores standard error
};

}  // namespace engine
