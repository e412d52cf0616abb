// One match played hand by hand with fixed cards, through the operations the table's drivers
// use: a refused truco, three drawn tricks, a six asked back and refused twice, a raise to nine,
// a refused hand of eleven and a hand of eleven played to the end of the match.
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "model/Human.h"
#include "model/Truco.h"

namespace truco {
namespace {

using testing::DealFixedHand;
using testing::HandTexts;
using testing::Play;
using testing::PlayRound;

constexpr int RUN = Human::ANSWER_RUN;
constexpr int ACCEPT = Human::ANSWER_ACCEPT;
constexpr int RAISE = Human::ANSWER_RAISE;

class MatchScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::SeatFourPeople(game);
        game.SetDealer(2);
    }

    // Deals the next hand from its dealer; every hand turns an A, so the 2s are trump and
    // none of the hands below holds one.
    void Deal(int expectedDealer, const std::array<HandTexts, 4>& hands) {
        ASSERT_EQ(game.WhoShuffle(), expectedDealer);
        DealFixedHand(game, game.WhoShuffle(), hands, "SA");
        ASSERT_EQ(game.Status, Status::Playing);
        ASSERT_EQ(game.ValueMatch, 1);
    }

    void ExpectScore(int blue, int red) {
        EXPECT_EQ(game.TeamBlue(), blue);
        EXPECT_EQ(game.TeamRed(), red);
    }

    // The table is cleared between hands.
    void NextHand() {
        ASSERT_EQ(game.Status, Status::Waiting);
        game.NextHand();
        ASSERT_EQ(game.Status, Status::Starting);
    }

    Truco game;
};

TEST_F(MatchScenario, WholeMatch) {
    // Hand 1, dealer 2: Red wins the first trick and calls truco; both of Blue run.
    Deal(2,
         {HandTexts{"C4", "C5", "C6"}, {"H3", "HK", "H7"}, {"S4", "S5", "S6"}, {"D4", "D5", "D6"}});
    EXPECT_EQ(game.RoundInPlay().CurrentPlayer, 1);
    PlayRound(game, {"H3", "C4", "D4", "S4"});
    ASSERT_EQ(game.CurrentRound, 2);
    EXPECT_EQ(game.RoundInPlay().CurrentPlayer, 1);
    EXPECT_EQ(game.MatchLog().size(), 1u);
    EXPECT_EQ(game.CallTruco(), 0);
    EXPECT_EQ(game.AnswerCall(RUN), CallOutcome::PassedToPartner);
    EXPECT_EQ(game.RoundInPlay().WhoAnswer, 2);
    EXPECT_EQ(game.AnswerCall(RUN), CallOutcome::Refused);
    ExpectScore(0, 1);
    EXPECT_TRUE(game.Rounds.empty());
    NextHand();

    // Hand 2, dealer 1: every trick is drawn by opponents sharing the top; the dealer's pair,
    // Red, wins the hand.
    Deal(1,
         {HandTexts{"CK", "C7", "C6"}, {"D4", "D5", "DQ"}, {"S4", "S5", "SQ"}, {"HK", "H7", "H6"}});
    for (const auto& trick : {std::array<std::string_view, 4>{"CK", "HK", "S4", "D4"},
                              std::array<std::string_view, 4>{"C7", "H7", "S5", "D5"},
                              std::array<std::string_view, 4>{"C6", "H6", "SQ", "DQ"}}) {
        EXPECT_EQ(game.RoundInPlay().CurrentPlayer, 0);  // drawn tricks are led by seat 0 again
        PlayRound(game, trick);
    }
    EXPECT_EQ(game.Status, Status::Finish);
    EXPECT_EQ(game.CurrentRound, 3);
    EXPECT_EQ(game.MatchLog().size(), 3u);
    EXPECT_EQ(game.WhoTeamWinsCurrentHand(), 2);
    game.FinishHand();
    ExpectScore(0, 2);
    NextHand();

    // Hand 3, dealer 0: Red calls before the first card, Blue asks six, both of Red run.
    Deal(0,
         {HandTexts{"C4", "C5", "C6"}, {"H4", "H5", "H6"}, {"S4", "S5", "S6"}, {"D4", "D5", "D6"}});
    EXPECT_EQ(game.RoundInPlay().CurrentPlayer, 3);
    EXPECT_EQ(game.CallTruco(), 2);
    EXPECT_EQ(game.AnswerCall(RAISE), CallOutcome::Raised);
    EXPECT_EQ(game.ValueMatch, 3);
    EXPECT_EQ(game.RoundInPlay().WhoAnswer, 3);
    EXPECT_EQ(game.AnswerCall(RUN), CallOutcome::PassedToPartner);
    EXPECT_EQ(game.RoundInPlay().WhoAnswer, 1);
    EXPECT_EQ(game.AnswerCall(RUN), CallOutcome::Refused);
    ExpectScore(3, 2);
    NextHand();

    // Hand 4, dealer 3: Blue calls, Red asks six, Blue asks nine, Red accepts and wins the
    // first two tricks.
    Deal(3,
         {HandTexts{"C4", "C5", "C6"}, {"H3", "HK", "H7"}, {"S4", "S5", "S6"}, {"D3", "D5", "D6"}});
    EXPECT_EQ(game.CallTruco(), 1);
    game.AnswerCall(RAISE);
    game.AnswerCall(RAISE);
    EXPECT_EQ(game.AnswerCall(ACCEPT), CallOutcome::Accepted);
    EXPECT_EQ(game.ValueMatch, 9);
    EXPECT_FALSE(game.CanCallTruco());
    EXPECT_EQ(game.RoundInPlay().CurrentPlayer, 2);
    PlayRound(game, {"S4", "H3", "C4", "D5"});
    PlayRound(game, {"HK", "C5", "D3", "S5"});
    EXPECT_EQ(game.Status, Status::Finish);
    EXPECT_EQ(game.CurrentRound, 2);
    game.FinishHand();
    ExpectScore(3, 11);
    NextHand();

    // Hand 5, dealer 2: Red at 11 decides the hand of eleven; both run.
    Deal(2,
         {HandTexts{"C4", "C5", "C6"}, {"H4", "H5", "H6"}, {"S4", "S5", "S6"}, {"D4", "D5", "D6"}});
    ASSERT_TRUE(game.IsHandEleven());
    EXPECT_FALSE(game.CanCallTruco());
    game.Status = Status::Analysing;
    game.PlayerAtSeat(1).AnswerHandEleven = Player::HAND_ELEVEN_RUN;
    EXPECT_EQ(game.DecideHandEleven(), HandElevenOutcome::Pending);
    game.PlayerAtSeat(3).AnswerHandEleven = Player::HAND_ELEVEN_RUN;
    EXPECT_EQ(game.DecideHandEleven(), HandElevenOutcome::Run);
    ExpectScore(4, 11);
    NextHand();

    // Hand 6, dealer 1: Red plays the hand of eleven for 3 and wins the match.
    Deal(1,
         {HandTexts{"C4", "C5", "C6"}, {"H3", "H4", "H5"}, {"S4", "S5", "S6"}, {"D3", "D5", "D6"}});
    EXPECT_EQ(game.PlayerAtSeat(1).AnswerHandEleven, Player::HAND_ELEVEN_UNDECIDED);
    game.Status = Status::Analysing;
    game.PlayerAtSeat(1).AnswerHandEleven = Player::HAND_ELEVEN_RUN;
    game.PlayerAtSeat(3).AnswerHandEleven = Player::HAND_ELEVEN_PLAY;
    EXPECT_EQ(game.DecideHandEleven(), HandElevenOutcome::Play);
    EXPECT_EQ(game.ValueMatch, 3);
    PlayRound(game, {"C4", "D3", "S4", "H4"});
    PlayRound(game, {"D5", "S5", "H3", "C5"});
    game.FinishHand();
    ExpectScore(4, 14);
    EXPECT_EQ(game.Status, Status::EndGame);
    EXPECT_EQ(game.Matches(), 6);
    EXPECT_FALSE(game.PlayerTeamWinnerGame());
    EXPECT_EQ(game.Rounds.size(), 2u);  // the last hand stays on the table
}

TEST_F(MatchScenario, FaceDownCardLosesAndStillLeavesTheHand) {
    Deal(2,
         {HandTexts{"C4", "C5", "C6"}, {"H3", "HK", "H7"}, {"S4", "S5", "S6"}, {"D4", "D5", "D6"}});
    Play(game, "H3", true);
    Play(game, "C4");
    Play(game, "D4");
    Play(game, "S4");
    EXPECT_EQ(game.RoundInPlay().Winner(), -1);  // three 4s of both pairs share the top
    for (const auto& player : game.Players)
        EXPECT_EQ(player->Hand().size(), 2u);
}

}  // namespace
}  // namespace truco
