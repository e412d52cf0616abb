/*
 * Writes timing lines for start-up phases when an environment variable is set. The variable is
 * looked up once, when the shared trace is first used, so setting it later has no effect.
 */
#include "engine/StartupTrace.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/DebugLog.h"

namespace engine {

namespace {

struct Trace {
    bool enabled = std::getenv("TRUCO_STARTUP_TRACE") != nullptr;
    std::once_flag started;
    std::chrono::steady_clock::time_point origin;
};

Trace& TheTrace() {
    static Trace trace;
    return trace;
}

}  // namespace

bool StartupTrace::Enabled() {
    return TheTrace().enabled;
}

void StartupTrace::Mark(std::string_view phase) {
    Trace& trace = TheTrace();
    if (!trace.enabled) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first mark sets the origin from its own time and so prints 0.00 ms; marks racing on
    // other threads wait until it is set.
    std::call_once(trace.started, [&] { trace.origin = now; });
    const double ms = std::chrono::duration<double, std::milli>(now - trace.origin).count();
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    const double cpuMs =
        static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
    char head[96];
    // Only the low 16 bits of the thread's hash are shown, as four hex digits.
    std::snprintf(head, sizeof head, "Startup trace: %8.2f ms [%04zx, %7.2f ms on this thread] ",
                  ms, std::hash<std::thread::id>{}(std::this_thread::get_id()) & 0xffff, cpuMs);
    DebugLog::Write(std::string(head) + std::string(phase));
}

}  // namespace engine
