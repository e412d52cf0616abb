/*
 * Checks the minutes and seconds shown since a start time, against a game clock frozen before each
 * test so that the expected texts are exact.
 */
#include "model/DateTimeExtension.h"

#include <gtest/gtest.h>

#include <chrono>

#include "model/GameClock.h"

namespace truco {
namespace {

using namespace std::chrono_literals;

class ElapsedTime : public ::testing::Test {
  protected:
    void SetUp() override {
        GameClock::SetFixed(GameClock::TimePoint{} + std::chrono::hours(500000));
        GameClock::SetUtcOffset(-180min);
    }
    // The clock is shared by the whole program, so a frozen one would leak into later tests.
    void TearDown() override { GameClock::UseSystemClock(); }
};

TEST_F(ElapsedTime, MinutesAndSecondsSinceTheStart) {
    struct Case {
        GameClock::Duration ago;
        const char* text;
    };
    // Whole hours drop out, so 1h 2min 5s gives 02:05; 999ms rounds down and a start in the future
    // gives 00:00.
    for (const Case c :
         {Case{0s, "00:00"}, Case{999ms, "00:00"}, Case{59s, "00:59"}, Case{3min + 7s, "03:07"},
          Case{10min + 10s, "10:10"}, Case{59min + 59s, "59:59"}, Case{1h, "00:00"},
          Case{1h + 2min + 5s, "02:05"}, Case{-5s, "00:00"}}) {
        const auto start = GameClock::LocalNow() - c.ago;
        EXPECT_EQ(DateTimeExtension::ElapsedTime(start), c.text);
    }
}

TEST_F(ElapsedTime, FollowsTheGameClock) {
    const auto start = GameClock::LocalNow();
    GameClock::Advance(1h + 2min + 5s);
    EXPECT_EQ(DateTimeExtension::ElapsedTime(start), "02:05");
}

}  // namespace
}  // namespace truco
