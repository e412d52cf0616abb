/*
 * Checks the replaceable clock with fixed, advanced and caller-supplied time; the clock is static,
 * so the teardown restores the system clock for later tests.
 */
#include "model/GameClock.h"

#include <gtest/gtest.h>

namespace truco {
namespace {

using namespace std::chrono_literals;

class GameClockTest : public ::testing::Test {
  protected:
    void TearDown() override { GameClock::UseSystemClock(); }
};

TEST_F(GameClockTest, FixedClockMovesOnlyWhenAdvanced) {
    const auto start = GameClock::TimePoint{} + 1'700'000'000s + 250ms;
    GameClock::SetFixed(start);
    GameClock::SetUtcOffset(-180min);
    EXPECT_EQ(GameClock::UtcNow(), start);
    EXPECT_EQ(GameClock::LocalNow(), start - 3h);
    EXPECT_EQ(GameClock::Millisecond(GameClock::UtcNow()), 250);
    GameClock::Advance(31900ms);
    EXPECT_EQ(GameClock::UtcNow() - start, 31900ms);
    // 250 ms plus 31900 ms is 32150 ms, which leaves 150 past the whole second.
    EXPECT_EQ(GameClock::Millisecond(GameClock::UtcNow()), 150);
}

TEST_F(GameClockTest, SourceDrivesTheClock) {
    auto virtualNow = GameClock::TimePoint{} + 100s;
    GameClock::SetSource([&] { return virtualNow; });
    EXPECT_EQ(GameClock::UtcNow(), virtualNow);
    virtualNow += 2s;
    EXPECT_EQ(GameClock::UtcNow(), GameClock::TimePoint{} + 102s);
}

TEST_F(GameClockTest, MillisecondOfTimesBeforeTheEpoch) {
    // A plain remainder would give -1 here; the result must stay within 0 to 999.
    EXPECT_EQ(GameClock::Millisecond(GameClock::TimePoint{} - 1ms), 999);
}

}  // namespace
}  // namespace truco
