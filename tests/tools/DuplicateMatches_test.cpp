// The simulator's other players (the expert, random legal moves) and its duplicate matches:
// every deal played twice from the same seed, the players changing sides.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sim/BotMatch.h"
#include "sim/SimulationRunner.h"

namespace truco::sim {
namespace {

#ifdef TRUCO_SANITIZED
// Under TRUCO_SANITIZED a case plays three deal pairs, six matches, which is too few to judge a
// share of wins by. ENOUGH_FOR_A_SHARE then switches off that one check and leaves the others in
// force.
constexpr long long DEAL_PAIRS = 3;
constexpr bool ENOUGH_FOR_A_SHARE = false;
#else
constexpr long long DEAL_PAIRS = 60;
constexpr bool ENOUGH_FOR_A_SHARE = true;
#endif

// The cards of every seat, hand by hand, read from a match's log: "C4 H7 SA" per seat line.
std::vector<std::string> DealtCards(const std::string& log) {
    // The entries keep the order of the log: for each hand its head line, then its seat lines. The
    // comparison of two matches relies on that order.
    std::vector<std::string> cards;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Hand ", 0) == 0) {
            // The scores depend on how the hands were played, not on the deal, so the line is cut
            // before them. Without ", Blue " in the line, find gives npos and substr keeps it
            // whole.
            const auto scores = line.find(", Blue ");
            cards.push_back(line.substr(0, scores));  // dealer and turned card
        } else if (line.rfind("  seat ", 0) == 0 && line.find("), ") != std::string::npos) {
            // Keeps the eight characters of "  seat 2" and everything from the first colon on.
            // What stands between them is dropped, so it cannot make equal deals compare unequal.
            cards.push_back(line.substr(0, 8) + line.substr(line.find(':')));  // "  seat 2: ..."
        }
    }
    return cards;
}

TEST(DuplicateMatches, BothMatchesOfAPairDealTheSameCardsWithThePlayersSwapped) {
    SimOptions options;
    options.Blue = MatchSetup::EXPERT;
    options.Red = MatchSetup::RANDOM_BEHAVE;
    options.Duplicate = true;
    options.Seed = 31;
    const SimulationRunner runner(options);
    for (long long pair = 0; pair < 3; ++pair) {
        // Matches 2n and 2n + 1 form a pair: pair 2 is matches 4 and 5. The even one keeps the
        // sides of the options, the odd one swaps them.
        const MatchSetup first = runner.SetupOf(2 * pair);
        const MatchSetup second = runner.SetupOf(2 * pair + 1);
        EXPECT_EQ(first.Seed, second.Seed);
        EXPECT_EQ(first.Blue, MatchSetup::EXPERT);
        EXPECT_EQ(second.Red, MatchSetup::EXPERT);
        EXPECT_EQ(second.Blue, MatchSetup::RANDOM_BEHAVE);
        EXPECT_FALSE(first.Swapped);
        EXPECT_TRUE(second.Swapped);

        std::ostringstream firstLog;
        std::ostringstream secondLog;
        const MatchStats a = BotMatch(first, &firstLog).Play();
        const MatchStats b = BotMatch(second, &secondLog).Play();
        EXPECT_TRUE(b.Swapped);
        std::vector<std::string> cardsA = DealtCards(firstLog.str());
        std::vector<std::string> cardsB = DealtCards(secondLog.str());
        // Other players on the seats can end the match after another number of hands, so only the
        // hands both matches reached are compared. A hand gives five entries, its head line and
        // four seats: with 10 and 12 hands the first 50 entries count.
        const std::size_t common = std::min(a.Hands, b.Hands) * 5;
        // These checks must come before resize, which would fill a list that is too short with
        // empty strings and could hide missing log lines.
        ASSERT_GE(cardsA.size(), common);
        ASSERT_GE(cardsB.size(), common);
        cardsA.resize(common);
        cardsB.resize(common);
        EXPECT_EQ(cardsA, cardsB) << "pair " << pair;
        // The bots' temperaments are the same in both matches, on whichever side they sit.
        const auto temperaments = [](const std::string& log) {
            std::vector<std::string> found;
            // The first two mentions are enough. "temperament " has 12 characters, so the 13 taken
            // end with the one that tells the temperament.
            for (auto at = log.find("temperament "); at != std::string::npos && found.size() < 2;
                 at = log.find("temperament ", at + 1))
                found.push_back(log.substr(at, 13));
            return found;
        };
        EXPECT_EQ(temperaments(firstLog.str()), temperaments(secondLog.str()));
    }
}

TEST(DuplicateMatches, TheExpertAndRandomMovesPlayWholeRunsAndAreCountedWhereverTheySit) {
    struct Case {
        int blue;
        int red;
        const char* names;
        double atLeast;  // the share of the matches Blue's players win, far below their usual
    };
    // A bound of 0.0 holds for any share, so the last case is there for its label and its counts.
    const Case cases[] = {
        {MatchSetup::EXPERT, MatchSetup::RANDOM_BEHAVE, "expert wins", 0.55},
        {MatchSetup::EXPERT, MatchSetup::RANDOM_MOVES, "expert wins", 0.75},
        {MatchSetup::RANDOM_MOVES, 1, "random-moves wins", 0.0},
    };
    for (const Case& c : cases) {
        SimOptions options;
        options.Blue = c.blue;
        options.Red = c.red;
        options.Duplicate = true;
        // With Duplicate set this counts deal pairs, not matches: 60 pairs are played as 120
        // matches.
        options.Matches = DEAL_PAIRS;
        options.Threads = 2;
        options.Seed = 5;
        SimulationRunner runner(options);
        const Summary summary = runner.Run();
        // The message is built only when the assertion fails, and then the list has a first entry
        // for front() to return.
        ASSERT_TRUE(summary.Failures().empty())
            << c.names << ": " << summary.Failures().front().Message;
        EXPECT_EQ(summary.Matches(), 2 * DEAL_PAIRS);
        EXPECT_EQ(summary.Accepted() + summary.Refused(), summary.Calls());
        // The winners of a match have at least 12 points, so 120 matches bring both groups of
        // players together at least 1440.
        EXPECT_GE(summary.BluePlayersPoints() + summary.RedPlayersPoints(), 12 * summary.Matches());
        if (ENOUGH_FOR_A_SHARE) {
            EXPECT_GE(summary.BluePlayersWinShare(), c.atLeast) << c.names;
        }

        std::ostringstream text;
        summary.WriteText(text, options, runner.Seconds());
        EXPECT_NE(text.str().find(c.names), std::string::npos) << text.str();
        EXPECT_NE(text.str().find("Points per hand"), std::string::npos);
        const auto json = summary.ToJson(options, runner.Seconds());
        EXPECT_EQ(json["bluePlayers"]["wins"], summary.BluePlayersWins());
    }
}

// The Blue seats win both matches here, so counting by seat would give 2 wins and 12 + 13 = 25
// points. Counting by player must give 1 win and 12 + 9 = 21 points, because in the swapped match
// Blue's players sit on the Red seats.
TEST(DuplicateMatches, TheSidesWinsAndPointsFollowThePlayersAcrossTheSwap) {
    Summary summary;
    MatchStats blueSide;
    blueSide.BlueWon = true;
    blueSide.TeamBlue = 12;
    blueSide.TeamRed = 4;
    blueSide.Hands = 5;
    MatchStats swapped;
    swapped.Swapped = true;
    swapped.BlueWon = true;  // the Blue seats won, where the other players sat
    swapped.TeamBlue = 13;
    swapped.TeamRed = 9;
    swapped.Hands = 7;
    summary.Add(blueSide);
    summary.Add(swapped);
    EXPECT_EQ(summary.BluePlayersWins(), 1);
    EXPECT_EQ(summary.BluePlayersPoints(), 12 + 9);
    EXPECT_EQ(summary.RedPlayersPoints(), 4 + 13);
    // The hands of both matches are the divisor: 21 points over 5 + 7 hands are 1.75.
    EXPECT_DOUBLE_EQ(summary.PointsPerHand(summary.BluePlayersPoints()), 21.0 / 12.0);
    EXPECT_DOUBLE_EQ(summary.BluePlayersWinShare(), 0.5);
}

}  // namespace
}  // namespace truco::sim
