/*
 * Writes each message as a single line to the sink in place, or to stderr when none is set, under
 * one mutex shared with SetSink.
 */
#include "engine/DebugLog.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
DebugLog::Sink& CurrentSink() {
    static DebugLog::Sink sink;
    return sink;
}
}  // namespace

void DebugLog::Write(std::string_view message) {
    std::string line(message);
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    // The sink runs with this lock held, so it must not call Write or SetSink itself.
    std::lock_guard lock(LogMutex());
    if (CurrentSink()) {
        CurrentSink()(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void DebugLog::SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    CurrentSink() = std::move(sink);
}

}  // namespace engine
