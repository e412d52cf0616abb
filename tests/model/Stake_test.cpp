/*
 * Checks by table how a hand's value leads to the next value, the call, the raise and whether a
 * raise is open; values off the ladder, such as 0 and 2, give themselves back with no call.
 */
#include "model/Stake.h"

#include <gtest/gtest.h>

namespace truco {
namespace {

// The ladder of a hand's value and the call made from each step of it.
TEST(Stake, EachCallAsksTheNextValueAndTwelveIsTheTop) {
    using Call = Stake::Call;
    const struct {
        int value;
        int next;
        Call call;
        // The reply one step above the call: at 1 the call is Truco, asking 3, and it can be met
        // with Six.
        Call raise;
        bool canRaise;
    } ladder[] = {
        {1, 3, Call::Truco, Call::Six, true},    {3, 6, Call::Six, Call::Nine, true},
        {6, 9, Call::Nine, Call::Twelve, true},  {9, 12, Call::Twelve, Call::None, false},
        {12, 12, Call::None, Call::None, false}, {0, 0, Call::None, Call::None, false},
        {2, 2, Call::None, Call::None, false},
    };
    for (const auto& step : ladder) {
        EXPECT_EQ(Stake::Next(step.value), step.next) << step.value;
        EXPECT_EQ(Stake::CallFrom(step.value), step.call) << step.value;
        EXPECT_EQ(Stake::RaiseFrom(step.value), step.raise) << step.value;
        EXPECT_EQ(Stake::CanRaise(step.value), step.canRaise) << step.value;
    }
    EXPECT_EQ(Stake::Next(Stake::DEALT), 3);
    EXPECT_EQ(Stake::Next(Stake::TOP), Stake::TOP);
}

}  // namespace
}  // namespace truco
