/*
 * Plays whole matches between bots and checks that their counts agree with each other, with the
 * written log and with recorded logs. It all rests on a match being fully determined by its setup,
 * seed included. BotMatch takes that setup and, if wanted, a stream for the log, and Play returns
 * the totals.
 */
#include "sim/BotMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace truco::sim {
namespace {

// The numbers for blue and red come out in the log as each side's temperament. The deck is the
// clean one unless false is passed.
MatchSetup MakeSetup(int blue, int red, std::uint64_t seed, bool clean = true) {
    MatchSetup setup;
    setup.Blue = blue;
    setup.Red = red;
    setup.Seed = seed;
    setup.CleanDeck = clean;
    return setup;
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    // Moves on by one character, so overlapping finds count too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(BotMatch, PlaysToTwelveAndCountsWhatHappened) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        // The seed also picks the setup: seed 5 gives blue 2, red 1 and a clean deck. Seeds 1 to
        // 30 cover all nine pairings of 0 to 2 with both decks.
        const MatchStats stats =
            BotMatch(MakeSetup(static_cast<int>(seed % 3), static_cast<int>(seed / 3 % 3), seed,
                               seed % 2 == 1))
                .Play();
        const int winner = stats.BlueWon ? stats.TeamBlue : stats.TeamRed;
        const int loser = stats.BlueWon ? stats.TeamRed : stats.TeamBlue;
        // A hand can be worth several points, so the winner may pass twelve, while the loser must
        // stay below it.
        EXPECT_GE(winner, 12) << seed;
        EXPECT_LE(loser, 11) << seed;
        EXPECT_GE(stats.Hands, 1) << seed;  // twelve can be called and accepted in the first hand
        EXPECT_EQ(stats.Accepted + stats.Refused, stats.Calls) << seed;
        EXPECT_LE(stats.HandsOfElevenPlayed + stats.HandsOfElevenRefused, stats.Hands) << seed;
        EXPECT_GE(stats.Seconds, stats.ShuffleSeconds);
    }
}

TEST(BotMatch, TheLogShowsEveryHandWithItsTricksAndReplaysFromTheSeed) {
    std::ostringstream first;
    std::ostringstream again;
    const MatchStats stats = BotMatch(MakeSetup(2, 0, 4242), &first).Play();
    BotMatch(MakeSetup(2, 0, 4242), &again).Play();
    const std::string log = first.str();
    EXPECT_EQ(log, again.str());

    // The search needs a newline in front, so a first hand at the very start of the log is added
    // separately.
    EXPECT_EQ(Count(log, "\nHand ") + (log.rfind("Hand 1:", 0) == 0 ? 1 : 0), stats.Hands);
    // Each side shows its temperament twice per hand. The sides must differ, or the two counts
    // would run together.
    EXPECT_EQ(Count(log, "temperament 2"), 2 * stats.Hands);
    EXPECT_EQ(Count(log, "temperament 0"), 2 * stats.Hands);
    EXPECT_EQ(Count(log, " calls truco"), stats.Calls);
    EXPECT_EQ(Count(log, " face down"), stats.HiddenCards);
    EXPECT_GT(Count(log, "Round 1:"), 0);
    EXPECT_NE(log.find("Match over after " + std::to_string(stats.Hands) + " hands"),
              std::string::npos);
}

TEST(BotMatch, TheSameSeedPlaysTheSameMatchAndAnotherSeedAnother) {
    // The measured seconds stay out of the key, as they change from run to run even for the same
    // match.
    const auto key = [](const MatchStats& s) {
        return std::make_tuple(s.Hands, s.TeamBlue, s.TeamRed, s.Calls, s.Raises, s.HiddenCards);
    };
    EXPECT_EQ(key(BotMatch(MakeSetup(-1, -1, 99, false)).Play()),
              key(BotMatch(MakeSetup(-1, -1, 99, false)).Play()));
    int differ = 0;
    for (std::uint64_t seed = 100; seed < 110; ++seed)
        differ += key(BotMatch(MakeSetup(1, 1, seed)).Play()) !=
                  key(BotMatch(MakeSetup(1, 1, 99)).Play());
    // Two different matches may end with equal totals by chance, so two of the ten are allowed to
    // coincide with seed 99.
    EXPECT_GE(differ, 8);
}

}  // namespace
}  // namespace truco::sim

namespace truco::sim {
namespace {

// A file that cannot be opened gives an empty string, which the caller catches as a missing
// recording.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct RecordedMatch {
    const char* name;
    MatchSetup setup;
};

// Whole bots-only matches read hand by hand, recorded once into tests/tools/data: whatever
// drives the rules, the same seed must play the same match, card for card.
TEST(BotMatch, WholeMatchesPlayAsRecorded) {
    const RecordedMatch matches[] = {
        {"bots-cautious-vs-bold-clean-4242", MakeSetup(2, 0, 4242)},
        {"bots-random-full-99", MakeSetup(-1, -1, 99, false)},
        {"bots-steady-full-31", MakeSetup(1, 1, 31, false)},
    };
    for (const RecordedMatch& match : matches) {
        std::ostringstream log;
        BotMatch(match.setup, &log).Play();
        const std::string path = std::string(TRUCO_TOOLS_TEST_DATA) + "/" + match.name + ".log";
        // With this variable set, to whatever value, the recordings are overwritten and nothing is
        // compared.
        if (std::getenv("TRUCO_RECORD_TRACES") != nullptr) {
            std::ofstream(path) << log.str();
            continue;
        }
        const std::string recorded = ReadFile(path);
        ASSERT_FALSE(recorded.empty()) << "no recording in " << path;
        const std::string played = log.str();
        // Stops at the end of the shorter text, so if one merely continues the other, the position
        // is where the shorter one ends.
        const auto departs =
            std::mismatch(recorded.begin(), recorded.end(), played.begin(), played.end());
        const auto at = static_cast<std::size_t>(departs.first - recorded.begin());
        // Shows up to 80 characters before the difference and 80 after: at 200 the excerpt starts
        // at 120, at 50 it starts at 0.
        EXPECT_TRUE(played == recorded) << match.name << " departs from the recording at "
                                        << recorded.substr(at > 80 ? at - 80 : 0, 160);
    }
}

}  // namespace
}  // namespace truco::sim
