/*
 * Checks that work posted from other threads waits for the main thread's next frame, and that
 * engine time moves by frame steps alone, with odd steps ignored or cut short.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "EngineTestKit.h"

namespace {

using enginetest::EngineTest;

class MainThreadQueueTest : public EngineTest {};

TEST_F(MainThreadQueueTest, WorkFromOtherThreadsRunsOnTheMainThreadAtTheNextFrame) {
    const auto mainId = std::this_thread::get_id();
    int ran = 0;  // touched only on the main thread
    // Atomic because the wake-up could be called on the posting threads; one call per post is
    // expected, 4 * 50 = 200.
    std::atomic<int> wakeUps{0};
    engine.MainThread().SetWakeUp([&] { ++wakeUps; });
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                engine.MainThread().Post([&] {
                    EXPECT_EQ(std::this_thread::get_id(), mainId);
                    ++ran;
                });
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    // All posts are done once the workers have joined, so 0 here shows that posting only queues.
    EXPECT_EQ(ran, 0);
    screen.StepFrame();
    EXPECT_EQ(ran, 200);
    EXPECT_EQ(wakeUps.load(), 200);
}

TEST_F(MainThreadQueueTest, TheVirtualClockMovesOnlyWithFrames) {
    auto start = engine.Clock().Now();
    screen.Advance(2.5);
    auto moved =
        std::chrono::duration_cast<std::chrono::microseconds>(engine.Clock().Now() - start);
    EXPECT_NEAR(static_cast<double>(moved.count()), 2.5e6, 1.0);
    EXPECT_NEAR(engine.Time().unscaledTime, 2.5, 1e-9);
    // NaN compares false with every number, so a plain test for a negative step would let it
    // through.
    engine.Step(-1);
    engine.Step(std::nan(""));
    EXPECT_NEAR(engine.Time().time, 2.5, 1e-9) << "a clock going backwards moves nothing";
    engine.Step(30);
    EXPECT_NEAR(engine.Time().time, 2.75, 1e-9) << "a long stall counts as a quarter second";
}

}  // namespace
