/*
 * Tests routines, which are lists of steps and waits tied to an owner and driven by the engine's
 * clock. The tests start routines through the engine, move time on with screen.Advance, and look
 * at what the steps recorded. Mostly the owner is just the address of a local int, which serves as
 * the key for counting and stopping.
 */
#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace {

using enginetest::EngineTest;

class RoutinesTest : public EngineTest {};

TEST_F(RoutinesTest, FirstStepRunsAtOnceAndTheLastAfterTheWaitInScaledTime) {
    bool flag = false;
    int owner = 0;
    engine.StartRoutine(
        &owner, [&] { flag = true; }, 2.0, [&] { flag = false; });
    // The first step has run before StartRoutine returns. The 2.0 wait is still open at 1.9 and
    // over at 2.1.
    EXPECT_TRUE(flag);
    screen.Advance(1.9);
    EXPECT_TRUE(flag);
    screen.Advance(0.2);
    EXPECT_FALSE(flag);
    EXPECT_EQ(engine.Routines().RunningCount(&owner), 0u);
}

TEST_F(RoutinesTest, TimeScaleZeroFreezesTheWait) {
    bool done = false;
    int owner = 0;
    engine.StartRoutine(&owner, nullptr, 1.0, [&] { done = true; });
    screen.Advance(0.5);
    engine.SetTimeScale(0);
    screen.Advance(10);
    EXPECT_FALSE(done);
    engine.SetTimeScale(1);
    // The wait had used 0.5 before the freeze, and the 10 seconds at scale 0 add nothing. So this
    // makes 0.95, short of 1.0, and the next 0.1 makes 1.05.
    screen.Advance(0.45);
    EXPECT_FALSE(done);
    screen.Advance(0.1);
    EXPECT_TRUE(done);
}

TEST_F(RoutinesTest, StoppingAnOwnerCancelsOnlyItsRoutines) {
    int a = 0;
    int b = 0;
    std::vector<std::string> ran;
    engine.StartRoutine(&a, nullptr, 1.0, [&] { ran.push_back("a"); });
    engine.StartRoutine(&b, nullptr, 1.0, [&] { ran.push_back("b"); });
    engine.Routines().StopAll(&a);
    screen.Advance(1.1);
    EXPECT_EQ(ran, std::vector<std::string>{"b"});
}

TEST_F(RoutinesTest, RemovingTheOwnerObjectCancelsItsRoutines) {
    engine.LoadScene(1);
    engine::GameObject& table = *engine.Find("Table");
    bool ran = false;
    engine.StartRoutine(&table, nullptr, 0.5, [&] { ran = true; });
    engine.Destroy(table);
    // Well past the 0.5 wait, so the step would have run by now had it outlived its owner.
    screen.Advance(1);
    EXPECT_FALSE(ran);
}

TEST_F(RoutinesTest, StepsMayStartAndStopRoutines) {
    int owner = 0;
    std::vector<std::string> ran;
    engine::Routines::Id second = 0;
    engine.StartRoutine(
        &owner,
        [&] {
            ran.push_back("first");
            // Started from inside a step: runs its own first step at once too.
            second = engine.StartRoutine(
                &owner, [&] { ran.push_back("inner first"); }, 0.3,
                [&] { ran.push_back("inner last"); });
        },
        0.2, [&] { ran.push_back("last"); });
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "inner first"}));
    // At 0.25 the outer wait of 0.2 is over but the inner one of 0.3 is not, so Stop still catches
    // the inner routine before its last step.
    screen.Advance(0.25);
    EXPECT_EQ(ran.back(), "last");
    EXPECT_TRUE(engine.Routines().IsRunning(second));
    engine.Routines().Stop(second);
    screen.Advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "inner first", "last"}));
}

TEST_F(RoutinesTest, SeveralWaitsInOneRoutine) {
    int owner = 0;
    std::vector<double> at;
    using R = engine::Routines;
    engine.Routines().Start(&owner,
                            {R::Step([&] { at.push_back(engine.Time().time); }), R::Wait{0.5},
                             R::Step([&] { at.push_back(engine.Time().time); }), R::Wait{1.0},
                             R::Step([&] { at.push_back(engine.Time().time); })});
    screen.Advance(2, 0.05);
    ASSERT_EQ(at.size(), 3u);
    // The second wait counts from the end of the first, giving 0.5 and 1.5. The tolerance lets a
    // step land one 0.05 frame away, plus rounding.
    EXPECT_NEAR(at[1], 0.5, 0.051);
    EXPECT_NEAR(at[2], 1.5, 0.051);
}

}  // namespace
