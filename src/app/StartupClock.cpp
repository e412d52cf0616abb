/*
 * Measures how long the start took and writes it as one line to the debug log. MarkMain keeps two
 * readings at the top of main(), one on the steady clock and one counted from the start of the
 * process. LogFirstFrame subtracts the first from the present time and prints the second as it is,
 * so MarkMain has to run before it. A process start that can't be read travels through as -1.
 */
#include "app/StartupClock.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/DebugLog.h"
#include "engine/StartupTrace.h"

namespace truco {

namespace {

double mainAt = -1;
std::chrono::steady_clock::time_point mainClock;
bool logged = false;

double BootClockMilliseconds() {
    timespec now{};
    // This clock also counts the time the machine was suspended, as the start time in /proc does,
    // so the two can be subtracted.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Field 22 of /proc/self/stat: the process's start in clock ticks after boot. The command name
// in field 2 may hold blanks, so the fields are counted after its closing parenthesis.
double ProcessStartMilliseconds() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return -1;
    }
    // The search runs from the end because the name may itself hold a closing parenthesis.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            long ticks = sysconf(_SC_CLK_TCK);
            // With 100 ticks a second, a field of 12345 gives 123450 ms after boot.
            return ticks > 0 ? std::stod(field) * 1000.0 / static_cast<double>(ticks) : -1;
        }
    }
    return -1;
}

std::string Format(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms);
    return text;
}

}  // namespace

void StartupClock::MarkMain() {
    engine::StartupTrace::Mark("main()");
    mainClock = std::chrono::steady_clock::now();
    mainAt = MillisecondsSinceProcessStart();
}

double StartupClock::MillisecondsSinceProcessStart() {
    double start = ProcessStartMilliseconds();
    return start < 0 ? -1 : BootClockMilliseconds() - start;
}

void StartupClock::LogFirstFrame() {
    if (logged) {
        return;
    }
    // The window loop calls this after each frame; the flag lets only the first call write.
    logged = true;
    const double sinceMain =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - mainClock)
            .count();
    const double wallClock = std::chrono::duration<double, std::milli>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    engine::DebugLog::Write(
        "Startup: first frame drawn " + Format(sinceMain) + " ms after main(); main() at " +
        Format(mainAt) + " ms and the first frame at " + Format(MillisecondsSinceProcessStart()) +
        " ms after the process started, in 10 ms ticks; wall clock " + Format(wallClock) + " ms");
}

}  // namespace truco
