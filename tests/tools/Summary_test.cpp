/*
 * Checks the arithmetic and the reports of Summary on figures made by hand, so no match is played.
 * Match builds the figures of one match; two summaries are filled with them, merged as the parts
 * of a run, and then read through the getters, the JSON and the text. The Wilson interval is
 * checked by itself against known values.
 */
#include "sim/Summary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace truco::sim {
namespace {

// The bounds are those of the 95 % interval, with z about 1.96. For 0 wins in 10 the upper bound
// is 0.384 / 1.384 = 0.2775, and 10 in 10 mirrors it. No trials at all give the whole range from 0
// to 1, not a division by zero.
TEST(Summary, WilsonIntervalOfKnownCases) {
    struct Case {
        long long wins, trials;
        double low, high;
    };
    for (const Case c :
         {Case{5, 10, 0.2366, 0.7634}, Case{0, 10, 0.0, 0.2775}, Case{10, 10, 0.7225, 1.0},
          Case{500, 1000, 0.4691, 0.5309}, Case{0, 0, 0.0, 1.0}}) {
        const auto interval = Summary::Wilson(c.wins, c.trials);
        EXPECT_NEAR(interval.Low, c.low, 1e-4) << c.wins << "/" << c.trials;
        EXPECT_NEAR(interval.High, c.high, 1e-4) << c.wins << "/" << c.trials;
    }
}

// Refused is derived so that accepted and refused calls add up to the calls; raises stay out of
// that sum. The fixed times make shuffling 0.003 / 0.004 of any total, a share of 0.75.
MatchStats Match(bool blueWon, int hands, int calls, int raises, int accepted) {
    MatchStats stats;
    stats.BlueWon = blueWon;
    stats.Hands = hands;
    stats.Calls = calls;
    stats.Raises = raises;
    stats.Accepted = accepted;
    stats.Refused = calls - accepted;
    stats.HandsOfElevenPlayed = 1;
    stats.HiddenCards = 2;
    stats.Seconds = 0.004;
    stats.ShuffleSeconds = 0.003;
    return stats;
}

TEST(Summary, PartsOfARunAddUpToTheSameFiguresAndShares) {
    Summary left;
    Summary right;
    left.Add(Match(true, 8, 4, 1, 3));
    right.Add(Match(false, 12, 6, 3, 2));
    // The arguments are the match's number, its seed and the message. Failures do not raise
    // Matches(), which stays at 2 below.
    right.AddFailure(7, 70, "late");
    left.AddFailure(2, 20, "early");
    left.Merge(right);

    EXPECT_EQ(left.Matches(), 2);
    EXPECT_EQ(left.Hands(), 20);
    EXPECT_DOUBLE_EQ(left.HandsPerMatch(), 10.0);
    EXPECT_DOUBLE_EQ(left.CallsPerHand(), 0.5);
    // 10 calls and 4 raises were answered: 5 accepted, 4 raised, 5 refused.
    EXPECT_EQ(left.CallsAnswered(), 14);
    // Each share is taken of the 14 answers: 5/14, 4/14 and 5/14. The text report shows the same
    // shares as 35.7 %, 28.6 % and 35.7 %.
    EXPECT_DOUBLE_EQ(
        left.Share(left.Accepted()) + left.Share(left.Raises()) + left.Share(left.Refused()), 1.0);
    EXPECT_DOUBLE_EQ(left.BlueWinShare(), 0.5);
    ASSERT_EQ(left.Failures().size(), 2u);
    EXPECT_EQ(left.Failures()[0].Message, "early");
    EXPECT_EQ(left.Failures()[1].Seed, 70u);

    SimOptions options;
    options.Matches = 4;
    options.Seed = 3;
    options.Blue = 2;
    options.Red = 0;
    options.Threads = 2;
    const auto json = left.ToJson(options, 0.5);
    // The matches played are reported, not the 4 the options ask for. The speed follows from them:
    // 2 matches in 0.5 seconds are 4 per second.
    EXPECT_EQ(json["matches"], 2);
    EXPECT_EQ(json["options"]["blue"], "2");
    EXPECT_EQ(json["options"]["red"], "0");
    EXPECT_EQ(json["options"]["deck"], "dirty");
    EXPECT_EQ(json["blue"]["wins"], 1);
    EXPECT_EQ(json["calls"]["raises"], 4);
    EXPECT_EQ(json["handsOfEleven"]["played"], 2);
    EXPECT_EQ(json["hiddenCards"], 4);
    EXPECT_EQ(json["failures"].size(), 2u);
    EXPECT_EQ(json["failures"][0]["match"], 2);
    EXPECT_DOUBLE_EQ(json["matchesPerSecond"].get<double>(), 4.0);
    EXPECT_NEAR(json["shuffleShare"].get<double>(), 0.75, 1e-9);

    std::ostringstream text;
    left.WriteText(text, options, 0.5);
    EXPECT_NE(text.str().find("Hands played       20 (10.00 per match)"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("35.7 % accepted, 28.6 % raised, 35.7 % refused"), std::string::npos)
        << text.str();
}

}  // namespace
}  // namespace truco::sim
