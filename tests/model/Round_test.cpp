/*
 * Checks one round of four cards: whose turn it is, who wins, which pair is credited and who must
 * answer a call. Cards go in through ReceiveCards, which also takes the match because a played
 * card leaves its owner's hand there. RoundTest supplies a match with four people seated, and
 * PlayRound builds on it to play the table of winner cases. Turns run down the seats and from 0
 * round to 3.
 */
#include "model/Round.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "MatchFixture.h"
#include "model/Truco.h"

namespace truco {
namespace {

// A card of the given strength, played by the given seat.
Card CardOf(int points, int owner) {
    // The owner is part of the id, so equal strengths at two seats are still different cards:
    // strength 9 gets id 20 at seat 1 and id 40 at seat 3.
    return Card(owner * 10 + points + 1, Suit::Clubs, points + 4, points, owner);
}

class RoundTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::SeatFourPeople(game); }

    // Plays cards of these strengths, the leader first and on in the order of play.
    Round PlayRound(int leader, const std::array<int, 4>& points, GameMode mode = GameMode::Single,
                    int local = 0) {
        game.Mode = mode;
        Round round(1, leader, mode, local);
        // The owner is taken from the round before each card goes in, so the cards follow the turn
        // the round itself keeps.
        for (const int p : points)
            round.ReceiveCards(CardOf(p, round.CurrentPlayer), game);
        return round;
    }

    Truco game;
};

TEST_F(RoundTest, TurnPassesDownTheSeatsAndStopsOnTheFourthCard) {
    Round round(1, 3, GameMode::Single, 0);
    EXPECT_EQ(round.Status, Status::Starting);
    std::vector<int> turns;
    for (const int seat : {3, 2, 1, 0}) {
        round.ReceiveCards(CardOf(seat, seat), game);
        turns.push_back(round.CurrentPlayer);
        EXPECT_EQ(round.Status, seat == 0 ? Status::Finish : Status::Playing);
    }
    // The 0 appears twice because the turn stays with the seat that played the fourth card.
    EXPECT_EQ(turns, (std::vector<int>{2, 1, 0, 0}));
}

struct WinnerCase {
    const char* name;
    int leader;
    std::array<int, 4> points;  // in play order
    GameMode mode;
    // In multiplayer the pair of this seat is credited as blue. With local 1, a win by seat 3
    // scores for blue, though the same pair is red in single mode.
    int local;
    // A seat, or -1 when opponents share the top strength and the round is a draw.
    int winner;
    int blue, red;
    bool draw;
};

// RoundTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RoundWinner : public RoundTest, public ::testing::WithParamInterface<WinnerCase> {};

TEST_P(RoundWinner, NamesTheWinnerAndCreditsThePair) {
    const WinnerCase& c = GetParam();
    Round round = PlayRound(c.leader, c.points, c.mode, c.local);
    EXPECT_EQ(round.Winner(), c.winner);
    EXPECT_EQ(round.BlueRoundScore, c.blue);
    EXPECT_EQ(round.RedRoundScore, c.red);
    EXPECT_EQ(round.Draw, c.draw);
    // Winner also credits the pair, so the scores are checked again below to show that a second
    // call adds nothing.
    EXPECT_EQ(round.Winner(), c.winner);  // asking again gives the same
    EXPECT_EQ(round.BlueRoundScore + round.RedRoundScore, c.blue + c.red);
}

// Leader 1 plays in the order 1, 0, 3, 2.
INSTANTIATE_TEST_SUITE_P(
    Round, RoundWinner,
    ::testing::Values(
        WinnerCase{"PartnersShareTheTop", 1, {9, 3, 9, 5}, GameMode::Single, 0, 1, 0, 1, false},
        WinnerCase{"OpponentsShareTheTop", 1, {9, 9, 3, 5}, GameMode::Single, 0, -1, 0, 0, true},
        WinnerCase{"ThreeShareTheTop", 1, {6, 6, 6, 1}, GameMode::Single, 0, -1, 0, 0, true},
        WinnerCase{"TrumpLedWins", 1, {10, 9, 9, 9}, GameMode::Single, 0, 1, 0, 1, false},
        WinnerCase{"LastCardWins", 1, {1, 2, 3, 13}, GameMode::Single, 0, 2, 1, 0, false},
        WinnerCase{"AllFaceDown", 1, {-1, -1, -1, -1}, GameMode::Single, 0, -1, 0, 0, true},
        WinnerCase{"FaceDownLosesToAFour", 1, {-1, 0, -1, -1}, GameMode::Single, 0, 0, 1, 0, false},
        WinnerCase{
            "OnlineLocalPairIsBlue", 1, {1, 2, 8, 3}, GameMode::Multiplayer, 1, 3, 1, 0, false},
        WinnerCase{
            "OnlineOtherPairIsRed", 1, {1, 8, 2, 3}, GameMode::Multiplayer, 1, 0, 0, 1, false},
        WinnerCase{
            "SimulatedScoresNothing", 1, {1, 8, 2, 3}, GameMode::Simulated, 0, 0, 0, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoundTest, UnfinishedRoundHasNoWinner) {
    Round round(1, 0, GameMode::Single, 0);
    round.ReceiveCards(CardOf(9, 0), game);
    EXPECT_EQ(round.Winner(), -1);
    // An unfinished round gives -1 as a draw does; the Draw flag tells the two apart.
    EXPECT_FALSE(round.Draw);
    EXPECT_EQ(round.BlueRoundScore, 0);
}

TEST_F(RoundTest, FifthCardChangesNothing) {
    Round round = PlayRound(0, {1, 2, 3, 4});
    // Strength 13 would beat the 4 if it counted. The play order from leader 0 is 0, 3, 2, 1, so
    // the 4 belongs to seat 1, which stays the winner.
    round.ReceiveCards(CardOf(13, 0), game);
    EXPECT_EQ(round.Cards().size(), 4u);
    EXPECT_EQ(round.Winner(), 1);
    EXPECT_EQ(round.CurrentPlayer, 1);
}

TEST_F(RoundTest, CardsLeaveTheirOwnersHands) {
    game.PlayerAtSeat(2).ReceiveCardMult(R"(["C4","H3"])");
    Round round(1, 2, GameMode::Single, 0);
    round.ReceiveCards(game.PlayerAtSeat(2).Hand()[1], game);
    EXPECT_EQ(testing::Texts(game.PlayerAtSeat(2).Hand()), (std::vector<std::string>{"C4"}));
    EXPECT_EQ(round.ToString(), "Round #1: H3(2) ");
}

TEST(RoundChallenge, AnswerGoesToTheNextSeatThenThePartnerThenBack) {
    // The call goes one seat down, from 0 to 3. Passing it on crosses to the partner, from 3 to 1,
    // and answering back goes one seat up, from 1 to 2.
    Round round(1, 0, GameMode::Single, 0);
    EXPECT_EQ(round.WhoAnswerTheChanllenge(), 3);
    round.WhoNextAnswerTheChallenge();
    EXPECT_EQ(round.WhoAnswer, 1);
    round.WhoNextAnswerBackTheChallenge();
    EXPECT_EQ(round.WhoAnswer, 2);

    Round fromThree(1, 1, GameMode::Single, 0);
    EXPECT_EQ(fromThree.WhoAnswerTheChanllenge(), 0);
    fromThree.WhoNextAnswerTheChallenge();
    fromThree.WhoNextAnswerBackTheChallenge();
    EXPECT_EQ(fromThree.WhoAnswer, 3);
    fromThree.WhoNextAnswerBackTheChallenge();
    EXPECT_EQ(fromThree.WhoAnswer, 0);  // 3 goes round to 0
}

}  // namespace
}  // namespace truco
