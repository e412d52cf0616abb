#include "app/StartupClock.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/DebugLog.h"

namespace {

// The line holds the exact figure from main(), the tick-rounded ones from the process start and
// the wall clock, and it is logged once.
TEST(StartupClock, TheFirstFrameIsLoggedOnceFromMainAndFromTheProcessStart) {
    std::vector<std::string> lines;
    engine::DebugLog::SetSink([&lines](const std::string& line) { lines.push_back(line); });
    truco::StartupClock::MarkMain();
    truco::StartupClock::LogFirstFrame();
    truco::StartupClock::LogFirstFrame();
    engine::DebugLog::SetSink({});

    ASSERT_EQ(lines.size(), 1u);
    const std::regex figures(
        "Startup: first frame drawn ([0-9.]+) ms after main\\(\\); main\\(\\) at ([0-9.]+) ms and "
        "the first frame at ([0-9.]+) ms after the process started, in 10 ms ticks; wall clock "
        "([0-9.]+) ms");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, figures)) << lines[0];
    EXPECT_GE(std::stod(match[3]), std::stod(match[2])) << "the frame comes after main()";
    EXPECT_GT(std::stod(match[4]), 1.7e12) << "milliseconds of the wall clock";
}

}  // namespace
