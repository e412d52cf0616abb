/*
 * Checks the random source for its range limits, its replay by seed and the rough evenness of its
 * draws. The tests that count or look for particular values seed first, so they see the same draws
 * on each run and their tolerances cannot fail now and then by chance.
 */
#include "model/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace truco {
namespace {

TEST(Random, RangeStaysInsideTheHalfOpenRange) {
    Random::Seed(1);
    struct Bounds {
        int min, max;
    };
    // The widest range has 650 values, so 20000 draws reach each about 30 times on average, enough
    // to expect both ends to turn up.
    for (const auto b :
         {Bounds{0, 3}, Bounds{0, 5}, Bounds{1, 40}, Bounds{-7, -2}, Bounds{350, 1000}}) {
        bool sawMin = false;
        bool sawLast = false;
        for (int i = 0; i < 20000; ++i) {
            const int x = Random::Range(b.min, b.max);
            ASSERT_GE(x, b.min);
            ASSERT_LT(x, b.max);
            sawMin |= x == b.min;
            sawLast |= x == b.max - 1;
        }
        EXPECT_TRUE(sawMin && sawLast) << b.min << ".." << b.max;
    }
}

TEST(Random, EmptyOrSingleRangeGivesItsMinimum) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 6), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(Random, FullIntRangeDoesNotOverflow) {
    for (int i = 0; i < 1000; ++i) {
        // The span is 4294967295, more than an int can hold, so subtracting the bounds as ints
        // would overflow.
        const int x = Random::Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(x, INT32_MAX);
    }
}

TEST(Random, SeedReplaysAndThreadsHaveTheirOwnSequence) {
    Random::Seed(77);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(Random::Range(0, 1000));

    std::vector<int> onOtherThread;
    std::thread other([&] {
        // Seeded inside the thread because each thread has its own sequence; the seed set on the
        // main thread does not reach this one.
        Random::Seed(77);
        for (int i = 0; i < 100; ++i)
            onOtherThread.push_back(Random::Range(0, 1000));
    });
    other.join();
    EXPECT_EQ(first, onOtherThread);

    Random::Seed(77);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Random::Range(0, 1000), first[static_cast<std::size_t>(i)]);
}

TEST(Random, SmallRangesAreUnbiased) {
    Random::Seed(3);
    std::array<int, 3> counts{};
    constexpr int DRAWS = 300000;
    for (int i = 0; i < DRAWS; ++i)
        ++counts[static_cast<std::size_t>(Random::Range(0, 3))];
    // Each value should come up 100000 times, give or take 3000.
    for (const int count : counts)
        EXPECT_NEAR(count, DRAWS / 3, DRAWS / 100);
}

TEST(Random, UnitAndPercent) {
    Random::Seed(5);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) {
        const double u = Random::Unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        hits += Random::Percent(30) ? 1 : 0;
    }
    EXPECT_NEAR(hits, 3000, 300);
    EXPECT_FALSE(Random::Percent(0));
    EXPECT_TRUE(Random::Percent(100));
}

}  // namespace
}  // namespace truco
