/*
 * Runs whole simulations and checks that their figures agree with each other, can be repeated and
 * survive failing matches. The tests describe a run with Options, hand it to a SimulationRunner
 * and read the Summary that Run returns; the seed test asks for seeds and setups without playing.
 * A match's seed comes from the run's seed and the match's number, and both the repeatability and
 * the failure report rest on that.
 */
#include "sim/SimulationRunner.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace truco::sim {
namespace {

#ifdef TRUCO_SANITIZED
// Nine pairings are played, so this makes 54 matches in a sanitized build and 2700 otherwise.
constexpr long long MATCHES_PER_PAIRING = 6;
#else
constexpr long long MATCHES_PER_PAIRING = 300;
#endif

// Threads and Duplicate keep the defaults of SimOptions; a test that wants more threads sets them
// on the result.
SimOptions Options(int blue, int red, long long matches, bool clean, std::uint64_t seed = 1) {
    SimOptions options;
    options.Blue = blue;
    options.Red = red;
    options.Matches = matches;
    options.CleanDeck = clean;
    options.Seed = seed;
    return options;
}

// Every call of truco ends in one accept or in both of a pair running, however often it is
// raised on the way, and a hand holds at most one accepted call.
void ExpectConsistent(const Summary& summary) {
    EXPECT_EQ(summary.Accepted() + summary.Refused(), summary.Calls());
    EXPECT_LE(summary.Accepted(), summary.Hands());
    EXPECT_GE(summary.Hands(), summary.Matches());
    // No match is drawn: each one gives its win to exactly one side.
    EXPECT_EQ(summary.BlueWins() + summary.RedWins(), summary.Matches());
}

TEST(SimulationRunner, EveryPairingOfTemperamentsPlaysWithoutARuleFailure) {
    // The parity of blue + red picks the deck: 0 x 1, 1 x 0, 1 x 2 and 2 x 1 use the clean one,
    // the other five pairings the dirty one. The seed 10 * blue + red differs for each pairing,
    // for example 12 for 1 x 2.
    for (int blue = 0; blue < 3; ++blue) {
        for (int red = 0; red < 3; ++red) {
            // Half of the matches of each pairing with the clean deck.
            SimOptions options = Options(blue, red, MATCHES_PER_PAIRING, (blue + red) % 2 == 1,
                                         static_cast<std::uint64_t>(10 * blue + red));
            options.Threads = 2;
            SimulationRunner runner(options);
            const Summary summary = runner.Run();
            EXPECT_EQ(summary.Matches(), MATCHES_PER_PAIRING) << blue << " x " << red;
            ASSERT_TRUE(summary.Failures().empty())
                << blue << " x " << red << ": match " << summary.Failures().front().Match
                << " seed " << summary.Failures().front().Seed << ": "
                << summary.Failures().front().Message;
            ExpectConsistent(summary);
            EXPECT_GT(summary.Calls(), 0);
        }
    }
}

// Both runs use seed 77 and differ only in their threads. Their totals can agree only if a match's
// course does not depend on which thread plays it or when.
TEST(SimulationRunner, TheSameSeedGivesTheSameFiguresOnAnyNumberOfThreads) {
    SimOptions options =
        Options(MatchSetup::RANDOM_BEHAVE, MatchSetup::RANDOM_BEHAVE, 24, true, 77);
    SimulationRunner one(options);
    options.Threads = 3;
    SimulationRunner three(options);
    const Summary a = one.Run();
    const Summary b = three.Run();
    EXPECT_EQ(a.Hands(), b.Hands());
    EXPECT_EQ(a.BlueWins(), b.BlueWins());
    EXPECT_EQ(a.Calls(), b.Calls());
    EXPECT_EQ(a.Raises(), b.Raises());
    EXPECT_EQ(a.Refused(), b.Refused());
    EXPECT_EQ(a.HandsOfElevenPlayed(), b.HandsOfElevenPlayed());
    EXPECT_EQ(a.HiddenCards(), b.HiddenCards());

    options.Seed = 78;
    const Summary c = SimulationRunner(options).Run();
    // Three totals are compared together, since a single one could well be equal for two different
    // seeds.
    EXPECT_NE(std::make_tuple(a.Hands(), a.Calls(), a.HiddenCards()),
              std::make_tuple(c.Hands(), c.Calls(), c.HiddenCards()));
}

TEST(SimulationRunner, MatchesOfARunHaveSeedsOfTheirOwn) {
    std::set<std::uint64_t> seeds;
    // The set drops duplicates, so a size of 1000 proves that no two matches share a seed.
    for (long long match = 0; match < 1000; ++match)
        seeds.insert(SimulationRunner::MatchSeed(5, match));
    EXPECT_EQ(seeds.size(), 1000u);
    EXPECT_NE(SimulationRunner::MatchSeed(5, 0), SimulationRunner::MatchSeed(6, 0));
    const SimulationRunner runner(Options(1, 2, 10, false, 5));
    // Without Duplicate each match takes the seed of its own number and the sides stay as given,
    // also for an odd match such as 3.
    EXPECT_EQ(runner.SetupOf(3).Seed, SimulationRunner::MatchSeed(5, 3));
    EXPECT_EQ(runner.SetupOf(3).Blue, 1);
    EXPECT_EQ(runner.SetupOf(3).Red, 2);
}

TEST(SimulationRunner, AFailingMatchIsCountedWithItsSeedAndTheRunGoesOn) {
    // A temperament outside the three makes every match fail as its players are made.
    SimOptions options = Options(7, 0, 5, true, 9);
    options.Threads = 2;
    SimulationRunner runner(options);
    const Summary summary = runner.Run();
    // A match that fails counts as a failure only, not as a match played.
    EXPECT_EQ(summary.Matches(), 0);
    const auto failures = summary.Failures();
    ASSERT_EQ(failures.size(), 5u);
    // Two threads may finish the matches in any order, yet the failures must come sorted by match
    // number.
    for (long long match = 0; match < 5; ++match) {
        EXPECT_EQ(failures[static_cast<std::size_t>(match)].Match, match);
        EXPECT_EQ(failures[static_cast<std::size_t>(match)].Seed,
                  SimulationRunner::MatchSeed(9, match));
    }
    EXPECT_NE(failures[0].Message.find("temperament"), std::string::npos);
    std::ostringstream text;
    // The report is written here for a run without a single finished match, so it must cope with
    // totals of zero.
    summary.WriteText(text, options, runner.Seconds());
    EXPECT_NE(text.str().find("Failures           5"), std::string::npos);
    // The hint names the run's seed and the match's number, from which MatchSeed gives the match's
    // own seed again.
    EXPECT_NE(text.str().find("--seed 9 --log 0"), std::string::npos);
}

}  // namespace
}  // namespace truco::sim
