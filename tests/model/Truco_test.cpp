/*
 * Drives a match step by step, with no game loop, and checks seating, dealing, rounds, calls,
 * scoring, the timer and forced ends. The tests build state by hand: players are seated, the
 * dealer is set, a shuffle opens the hand and CreateRound opens a round, while finished rounds can
 * be pushed straight into Rounds to skip the play. Status is shared by these steps, so a test that
 * needs a given status assigns it after the setup that would overwrite it. Table seats run from 0
 * to 3, but online the player list starts at the local person, whose pair is Blue whichever seats
 * it holds.
 */
#include "model/Truco.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "MatchFixture.h"
#include "model/AI.h"
#include "model/GameClock.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/Random.h"

namespace truco {
namespace {

using testing::FinishedRound;
using testing::SeatFourPeople;
using testing::Texts;

// Stands in the place of a winning seat for a round nobody won, so it must stay outside 0 to 3.
constexpr int DRAWN = -1;

// Gives the text of the GameException thrown by the action, so that tests can compare exact
// messages. Exceptions of other types are not caught here and fail the calling test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const GameException& e) {
        return e.what();
    }
    // Returned when nothing was thrown; it differs from the messages the tests expect, so a
    // missing exception shows up as a failed comparison.
    return "(no GameException)";
}

// Each name carries its table seat, which lets a test work out the expected name from the seat
// number alone.
std::vector<std::string> RoomNames() {
    return {"Seat0", "Seat1", "Seat2", "Seat3"};
}

// ---- Seating -------------------------------------------------------------------------------

TEST(TrucoSeating, NewMatch) {
    // Seeded before the match is built, so that a random first dealer would be the same on each
    // run. The test itself asks only that the dealer is a seat from 0 to 3.
    Random::Seed(3);
    const Truco game;
    EXPECT_EQ(game.Status, Status::Starting);
    EXPECT_EQ(game.Mode, GameMode::NotDefined);
    EXPECT_TRUE(game.Players.empty());
    EXPECT_FALSE(game.Deck.has_value());
    EXPECT_FALSE(game.HasTurnCard());
    EXPECT_THROW(game.TurnCard(), GameException);
    EXPECT_GE(game.WhoShuffle(), 0);
    EXPECT_LE(game.WhoShuffle(), 3);
    // With no one seated the local position counts as seat 0, and the partner sits two seats on.
    EXPECT_EQ(game.PartnerPositionMulti(), 2);
    // The value of a hand is 0 here, not 1, because it is a shuffle that sets it to 1.
    EXPECT_EQ(game.TeamBlue() + game.TeamRed() + game.Matches() + game.ValueMatch, 0);
}

TEST(TrucoSeating, SinglePlayNamesTheBots) {
    Truco game;
    game.CreatePlayers("Ana", {7, 12, 3});
    ASSERT_EQ(game.Players.size(), 4u);
    EXPECT_EQ(game.Mode, GameMode::Single);
    EXPECT_EQ(game.LocalHuman().Name, "Ana");
    // Bot numbers are padded to two digits, so 7 becomes Bot-X07, and the bots take seats 1 to 3
    // in the order their numbers are given.
    const std::vector<std::string> names{"Ana", "Bot-X07", "Bot-X12", "Bot-X03"};
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(game.Players[static_cast<std::size_t>(seat)]->Name,
                  names[static_cast<std::size_t>(seat)]);
        EXPECT_EQ(game.Players[static_cast<std::size_t>(seat)]->PositionTable, seat);
    }
    for (int seat = 1; seat < 4; ++seat)
        EXPECT_NE(dynamic_cast<const AI*>(game.Players[static_cast<std::size_t>(seat)].get()),
                  nullptr);
    // Three bot numbers are needed to fill the table; two are refused even though this match is
    // already seated.
    EXPECT_THROW(game.CreatePlayers("Ana", {7, 12}), GameException);
}

// The parameter is the table seat of the local person, and the suite runs once for each of the
// four seats.
class OnlineSeating : public ::testing::TestWithParam<int> {};

// Entry k of the list holds table seat (me + k) % 4, and WhoPlaysLocal is the way back from seat
// to entry. With me = 2 the entries hold seats 2, 3, 0 and 1, so seat 0 is found at entry 2.
TEST_P(OnlineSeating, ListStartsWithTheLocalPersonAndGoesRoundTheTable) {
    const int me = GetParam();
    Truco game;
    game.CreatePlayers(RoomNames(), me);
    EXPECT_EQ(game.Mode, GameMode::Multiplayer);
    // Online the first dealer is fixed at seat 3 rather than drawn, whatever seat the local person
    // has.
    EXPECT_EQ(game.WhoShuffle(), 3);
    EXPECT_EQ(game.MyPositionMulti(), me);
    EXPECT_EQ(game.PartnerPositionMulti(), (me + 2) % 4);
    for (int k = 0; k < 4; ++k) {
        const Player& player = *game.Players[static_cast<std::size_t>(k)];
        EXPECT_EQ(player.PositionTable, (me + k) % 4);
        EXPECT_EQ(player.Name, "Seat" + std::to_string((me + k) % 4));
        EXPECT_EQ(game.WhoPlaysLocal(player.PositionTable), k);
        EXPECT_NE(dynamic_cast<const Human*>(&player), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Truco, OnlineSeating, ::testing::Values(0, 1, 2, 3));

// Local index is (seat - me + 4) % 4. With me = 2, seat 1 gives 3, the dealer at seat 3 gives 1,
// and the cutter at seat 0, next after the dealer, gives 2. PartnerPositionMulti is different: it
// answers with a table seat, here 0.
TEST(TrucoSeating, OnlineLocalIndicesAtSeatTwo) {
    Truco game;
    game.CreatePlayers(RoomNames(), 2);
    EXPECT_EQ(game.PartnerPositionMulti(), 0);
    EXPECT_EQ(game.WhoPlaysLocal(1), 3);
    EXPECT_EQ(game.WhoShufflesMulti(), 1);
    EXPECT_EQ(game.WhoDistributesMulti(), 1);
    EXPECT_EQ(game.WhoCutsMulti(), 2);
    // The message names another method than the one called; the test pins the text as it is, for a
    // seat just past each end of the range.
    EXPECT_EQ(MessageOf([&] { game.WhoPlaysLocal(4); }), "Failed WhoShuffleMulti (out).");
    EXPECT_EQ(MessageOf([&] { game.WhoPlaysLocal(-1); }), "Failed WhoShuffleMulti (out).");
}

// All the refused attempts are made on one match, so the last check also shows that none of them
// left players behind.
TEST(TrucoSeating, OnlineRefusesABadSeatOrRoom) {
    Truco game;
    for (const int seat : {-1, 4})
        EXPECT_EQ(MessageOf([&] { game.CreatePlayers(RoomNames(), seat); }),
                  "Failure to created player in multiplayer mode");
    EXPECT_THROW(game.CreatePlayers(std::vector<std::string>{"a", "b", "c"}, 0), GameException);
    EXPECT_TRUE(game.Players.empty());
}

// The cutter sits at (dealer + 1) % 4 and the first player at (dealer + 3) % 4. With the dealer at
// 3, seat 0 cuts and seat 2 leads.
TEST(TrucoSeating, DealerCutterAndFirstPlayer) {
    struct Case {
        int dealer, cutter, first;
    };
    for (const Case c : {Case{0, 1, 3}, Case{1, 2, 0}, Case{2, 3, 1}, Case{3, 0, 2}}) {
        Truco game;
        game.SetDealer(c.dealer);
        EXPECT_EQ(game.WhoDistributes(), c.dealer);
        EXPECT_EQ(game.WhoCuts(), c.cutter);
        EXPECT_EQ(game.WhoPlaysFirst(), c.first);
    }
}

// ---- Hands ---------------------------------------------------------------------------------

TEST(TrucoDeal, DealerAtSeatOneGetsTheTopThreeAndTheThirteenthIsTurned) {
    // The remote shuffle opens the hand, and the ordered deck is put in after it so that nothing
    // can disturb the known order. Cards come off in threes, to the dealer first and then by
    // rising seat: 1, 2, 3, 0.
    Truco game;
    SeatFourPeople(game);
    game.SetDealer(1);
    game.ShufflingCardsRemote();
    game.Deck.emplace();  // unshuffled: the top is D3, D2, DA, ...
    game.DistributeCards();

    EXPECT_EQ(game.Status, Status::Distributing);
    // The dealer's cards leave the deck as D3, D2, DA, and the hand lists them the other way
    // round.
    EXPECT_EQ(Texts(game.PlayerAtSeat(1).Hand()), (std::vector<std::string>{"DA", "D2", "D3"}));
    EXPECT_EQ(Texts(game.PlayerAtSeat(2).Hand()), (std::vector<std::string>{"DQ", "DJ", "DK"}));
    EXPECT_EQ(Texts(game.PlayerAtSeat(3).Hand()), (std::vector<std::string>{"D5", "D6", "D7"}));
    EXPECT_EQ(Texts(game.PlayerAtSeat(0).Hand()), (std::vector<std::string>{"S2", "S3", "D4"}));
    EXPECT_EQ(game.TurnCard().ToString(), "SA");
    EXPECT_EQ(game.TurnCard().Owner, -1);
    // Forty cards less the twelve dealt. The turned card is not taken out: it stays as the last
    // element, which is the top of the deck, and it has no owner.
    ASSERT_EQ(game.Deck->Cards.size(), 28u);
    EXPECT_EQ(game.Deck->Cards.back(), game.TurnCard());
    EXPECT_EQ(game.WhoCuts(), 2);

    // The leader comes from the dealer's seat: (1 + 3) % 4 is seat 0.
    game.Status = Status::StartingRound;
    game.CreateRound();
    EXPECT_EQ(game.RoundInPlay().CurrentPlayer, 0);
}

// Runs the same deal with the full deck of 40 and the clean deck of 24, which has no card ranked
// below 8. Afterwards 28 or 12 cards remain, the turned one among them.
TEST(TrucoDeal, ShuffledHandsAreTwelveDistinctCards) {
    for (const bool clean : {false, true}) {
        Random::Seed(clean ? 11 : 12);
        Truco game;
        SeatFourPeople(game);
        clean ? game.ShufflingCardsCleanDeck() : game.ShufflingCards();
        EXPECT_EQ(game.Status, Status::Shuffling);
        EXPECT_EQ(game.TypeDeckClean(), clean);
        const std::size_t size = clean ? 24 : 40;
        ASSERT_EQ(game.Deck->Cards.size(), size);
        const std::vector<std::string> before = Texts(game.Deck->Cards);
        game.CuttingCards();
        EXPECT_EQ(game.Status, Status::Cutting);
        if (clean) {
            EXPECT_EQ(Texts(game.Deck->Cards), before);  // the clean deck is never cut
            for (const Card& card : game.Deck->Cards)
                EXPECT_GE(card.ValueOfOrder(), 8) << card.ToString();
        }
        game.DistributeCards();
        EXPECT_EQ(game.Deck->Cards.size(), size - 12);
        std::set<int> ids;
        for (const auto& player : game.Players)
            for (const Card& card : player->Hand()) {
                ids.insert(card.Id());
                EXPECT_EQ(card.Owner, player->PositionTable);
            }
        // The turned card is still in the deck, so it must differ from the twelve in the hands; a
        // card dealt twice would leave the set with fewer than 13 ids.
        ids.insert(game.TurnCard().Id());
        EXPECT_EQ(ids.size(), 13u);
    }
}

TEST(TrucoDeal, OnlineDealEmptiesTheHandsAndStartsWithTheDealersLocalIndex) {
    Truco game;
    game.CreatePlayers(RoomNames(), 2);  // dealer: seat 3, local index 1
    // A card left over from before the deal. If dealing did not empty the hands first, this player
    // would end with four cards and the size check at the end would fail.
    game.Players[0]->ReceiveCard(Card("C4"));
    game.ShufflingCards();
    const std::vector<std::string> deck = Texts(game.Deck->Cards);
    game.DistributeCards();
    // The deck is dealt from its back, so reverse iterators pick the three top cards. They are
    // copied before comparing because the deal shortens the deck.
    const std::vector<std::string> top(deck.rbegin(), deck.rbegin() + 3);
    std::vector<std::string> dealer = Texts(game.PlayerAtSeat(3).Hand());
    std::vector<std::string> expected = top;
    // Both sides are sorted since only which cards the dealer got matters here, not their order in
    // the hand.
    std::sort(dealer.begin(), dealer.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dealer, expected);
    for (const auto& player : game.Players)
        EXPECT_EQ(player->Hand().size(), 3u);
}

// The order of the steps separates the two needs: the first deal fails with nobody seated, the
// second with players but no deck, and cutting fails for lack of a deck too.
TEST(TrucoDeal, DealingNeedsFourPlayersAndADeck) {
    Truco game;
    EXPECT_THROW(game.DistributeCards(), GameException);
    SeatFourPeople(game);
    EXPECT_THROW(game.DistributeCards(), GameException);
    EXPECT_THROW(game.CuttingCards(), GameException);
}

// Fills the match with leftovers of a hand in progress, then runs each of the three shuffles over
// it. Each must put the hand back to value 1 and round 1, with no call, log or decisions, and
// count one more hand.
TEST(TrucoDeal, EveryShuffleStartsAFreshHand) {
    Truco game;
    SeatFourPeople(game);
    game.ValueMatch = 12;
    game.IsTruco = true;
    game.CurrentRound = 3;
    for (auto& player : game.Players)
        player->AnswerHandEleven = Player::HAND_ELEVEN_PLAY;
    game.Rounds.push_back(FinishedRound(game, 1, 0, 0));
    // Without this the log would already be empty and the check that a shuffle clears it would
    // prove nothing.
    game.UpdateMatchLog();

    const auto shuffles = {&Truco::ShufflingCards, &Truco::ShufflingCardsCleanDeck,
                           &Truco::ShufflingCardsRemote};
    int hand = 0;
    for (const auto shuffle : shuffles) {
        (game.*shuffle)();
        EXPECT_EQ(game.Status, Status::Shuffling);
        EXPECT_EQ(game.ValueMatch, 1);
        EXPECT_FALSE(game.IsTruco);
        EXPECT_EQ(game.CurrentRound, 1);
        EXPECT_EQ(game.Matches(), ++hand);
        EXPECT_TRUE(game.MatchLog().empty());
        for (const auto& player : game.Players)
            EXPECT_EQ(player->AnswerHandEleven, Player::HAND_ELEVEN_UNDECIDED);
        // Raises the value again, so that the next shuffle in the list has something to reset.
        game.ValueMatch = 12;
    }
    // In the remote steps the status moves on without cards being dealt here, and the turned card
    // is supplied as text.
    game.CuttingCardsRemote();
    EXPECT_EQ(game.Status, Status::Cutting);
    game.DistributeCardsRemote();
    EXPECT_EQ(game.Status, Status::Distributing);
    game.SetTurnCard("HK");
    EXPECT_EQ(game.TurnCard().ToString(), "HK");
}

// ---- Rounds of a hand ----------------------------------------------------------------------

struct NextRoundCase {
    // Becomes the end of the test's name in gtest, so it must be unique in its suite and hold no
    // spaces or dashes.
    const char* name;
    std::vector<int> results;  // the winning seat of each round played, or DRAWN
    int leader;                // of the new round, or -1 when the hand is over
    // Equals the number of rounds held after the call: two played and a third opened gives 3,
    // while two played with the hand over stays at 2.
    int currentRound;
};

class CreateRoundCases : public ::testing::TestWithParam<NextRoundCase> {};

// Feeds finished rounds straight into the match and lets CreateRound decide from their winners
// alone. The match's own round counter is not touched by the setup, so the expected number has to
// come from the rounds held.
TEST_P(CreateRoundCases, OpensTheNextRoundOrEndsTheHand) {
    const NextRoundCase& c = GetParam();
    Truco game;
    SeatFourPeople(game);
    game.SetDealer(1);  // seat 0 plays first
    for (std::size_t i = 0; i < c.results.size(); ++i)
        game.Rounds.push_back(FinishedRound(game, static_cast<int>(i) + 1, 0, c.results[i]));
    game.Status = Status::StartingRound;
    game.CreateRound();

    EXPECT_EQ(game.CurrentRound, c.currentRound);
    // When the hand is over no round is added; the status turns to Finish, which leaves the
    // scoring to a later step.
    if (c.leader < 0) {
        EXPECT_EQ(game.Status, Status::Finish);
        EXPECT_EQ(game.Rounds.size(), c.results.size());
    } else {
        EXPECT_EQ(game.Status, Status::Playing);
        ASSERT_EQ(game.Rounds.size(), c.results.size() + 1);
        const Round& round = game.RoundInPlay();
        EXPECT_EQ(round.Number(), c.currentRound);
        EXPECT_EQ(round.CurrentPlayer, c.leader);
        EXPECT_EQ(round.Status, Status::Starting);
        EXPECT_EQ(round.Mode(), GameMode::Single);
    }
}

// A hand ends once one pair has two rounds, once a won round and a drawn one stand together, or
// after three rounds. Otherwise the winner of the last round leads, and after draws the first
// player does: {2, 1} is one round for each pair, so seat 1 opens the third.
INSTANTIATE_TEST_SUITE_P(
    Truco, CreateRoundCases,
    ::testing::Values(NextRoundCase{"FirstRoundLedAfterTheDealer", {}, 0, 1},
                      NextRoundCase{"WinnerLeadsTheSecond", {3}, 3, 2},
                      NextRoundCase{"DrawnFirstRound", {DRAWN}, 0, 2},
                      NextRoundCase{"OneEachThirdLedByTheSecondWinner", {2, 1}, 1, 3},
                      NextRoundCase{"TwoDrawnThirdLedByTheFirstPlayer", {DRAWN, DRAWN}, 0, 3},
                      NextRoundCase{"DrawnThenWonEnds", {DRAWN, 1}, -1, 2},
                      NextRoundCase{"WonThenDrawnEnds", {2, DRAWN}, -1, 2},
                      NextRoundCase{"OnePairWonBothEnds", {0, 2}, -1, 2},
                      NextRoundCase{"ThreeRoundsEnd", {0, 1, DRAWN}, -1, 3}),
    [](const auto& p) { return std::string(p.param.name); });

// Four rounds are more than a hand can hold. CreateRound then leaves the status, the list and the
// counter alone instead of throwing or finishing the hand.
TEST(TrucoRounds, BeyondThreeRoundsNothingHappens) {
    Truco game;
    SeatFourPeople(game);
    for (int i = 1; i <= 4; ++i)
        game.Rounds.push_back(FinishedRound(game, i, 0, 0));
    game.Status = Status::Playing;
    game.CurrentRound = 3;
    game.CreateRound();
    EXPECT_EQ(game.Status, Status::Playing);
    EXPECT_EQ(game.Rounds.size(), 4u);
    EXPECT_EQ(game.CurrentRound, 3);
}

// In single play the id picks the player directly. Online only the local person's own card is
// taken: with me = 1, id 1 empties a place in entry 0, but id 2 changes nobody's hand. Simulated
// play and an unknown id such as 7 change nothing, without an exception.
TEST(TrucoRounds, RemoveCardPlayerByMode) {
    struct Case {
        GameMode mode;
        int me;
        int idPlayer;
        std::size_t entryThatLoses;  // 4: none
    };
    for (const Case c : {Case{GameMode::Single, 0, 2, 2}, Case{GameMode::Multiplayer, 1, 1, 0},
                         Case{GameMode::Multiplayer, 1, 2, 4}, Case{GameMode::Simulated, 0, 2, 4},
                         Case{GameMode::Single, 0, 7, 4}}) {
        Truco game;
        game.CreatePlayers(RoomNames(), c.me);
        // Seating online sets the mode to Multiplayer, so the mode under test has to be written
        // over it afterwards.
        game.Mode = c.mode;
        for (auto& player : game.Players)
            player->ReceiveCardMult(R"(["C4","H3"])");
        game.RemoveCardPlayer(c.idPlayer, Card("H3"));
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(game.Players[k]->Hand().size(), k == c.entryThatLoses ? 1u : 2u)
                << "entry " << k;
    }
}

// Seat 0 leads because the dealer is at 1, and play then goes down the seats: 0, 3, 2, 1. The
// cards given to PlayRound follow that order, as the logged text shows.
TEST(TrucoRounds, MatchLogHoldsTheHandsRoundsOnce) {
    Truco game;
    SeatFourPeople(game);
    testing::DealFixedHand(game, 1,
                           {testing::HandTexts{"C4", "C5", "C6"},
                            {"H4", "H5", "H6"},
                            {"S4", "S5", "S6"},
                            {"D4", "D5", "D6"}},
                           "D7");
    testing::PlayRound(game, {"C6", "D6", "S6", "H6"});  // all drawn: 6s
    ASSERT_EQ(game.MatchLog().size(), 1u);
    testing::PlayRound(game, {"C5", "D5", "S5", "H5"});
    // Two entries after two rounds: the first round is not added again when the second one is
    // logged.
    ASSERT_EQ(game.MatchLog().size(), 2u);
    EXPECT_EQ(game.MatchLog()[0].ToString(), "Round #1: C6(0) D6(3) S6(2) H6(1) ");
    EXPECT_EQ(game.MatchLog()[1].Number(), 2);
    game.ShufflingCardsRemote();
    EXPECT_TRUE(game.MatchLog().empty());
}

// ---- Stakes --------------------------------------------------------------------------------

TEST(TrucoStakes, ValueMatchClimbsTheLadder) {
    // Five steps from 1 give 3, 6, 9, 12 and 12 again, so the top is a resting place. A value that
    // is not on the ladder, below or above it, is left as it is.
    Truco game;
    game.ValueMatch = 1;
    std::vector<int> values;
    for (int i = 0; i < 5; ++i) {
        game.UpdateValueMatch();
        values.push_back(game.ValueMatch);
    }
    EXPECT_EQ(values, (std::vector<int>{3, 6, 9, 12, 12}));
    for (const int off : {0, 2, 5, 15}) {
        game.ValueMatch = off;
        game.UpdateValueMatch();
        EXPECT_EQ(game.ValueMatch, off);
    }
}

// A hand of eleven needs exactly one pair at 11 and the other below it. Both at 11 make the hand
// of iron instead, and a pair already at 12 rules out both, as in 11 x 12.
TEST(TrucoStakes, HandOfElevenAndHandOfIron) {
    struct Case {
        int blue, red;
        bool eleven, iron;
    };
    for (const Case c :
         {Case{11, 10, true, false}, Case{0, 11, true, false}, Case{11, 11, false, true},
          Case{11, 12, false, false}, Case{12, 11, false, false}, Case{10, 10, false, false}}) {
        Truco game;
        game.SetScores(c.blue, c.red);
        EXPECT_EQ(game.IsHandEleven(), c.eleven) << c.blue << " x " << c.red;
        EXPECT_EQ(game.IsHandIron(), c.iron) << c.blue << " x " << c.red;
    }
}

// A hand dealt with the dealer at seat 2, so seat 1 leads the first round.
class TrucoCalls : public ::testing::Test {
  protected:
    // Each seat holds one suit, with the same three ranks, so no test here depends on who has the
    // better cards.
    void SetUp() override {
        SeatFourPeople(game);
        testing::DealFixedHand(game, 2,
                               {testing::HandTexts{"C4", "C5", "C6"},
                                {"H4", "H5", "H6"},
                                {"S4", "S5", "S6"},
                                {"D4", "D5", "D6"}},
                               "D7");
    }

    // gtest builds a new fixture for each test, so calls and scores never carry over from one to
    // the next.
    Truco game;
};

struct CallCase {
    const char* name;
    int blue, red;               // scores before the call
    std::vector<int> answers;    // in order, by whoever must answer
    std::vector<int> answerers;  // seats asked, in order
    std::vector<CallOutcome> outcomes;
    // What the hand is worth at the end. When a call is refused, this is also the number of points
    // given to the other pair.
    int valueMatch;
    Status status;
    int blueAfter, redAfter;
};

class TrucoCallCases : public TrucoCalls, public ::testing::WithParamInterface<CallCase> {};

// Seat 1 (Red) leads and calls; seat 0 (Blue) answers first.
TEST_P(TrucoCallCases, AnswersFollowTheRules) {
    const CallCase& c = GetParam();
    game.SetScores(c.blue, c.red);
    ASSERT_TRUE(game.CanCallTruco());
    EXPECT_EQ(game.CallTruco(), 0);
    EXPECT_EQ(game.Status, Status::Answering);
    // Asking does not change the value; it rises only when the call is accepted or raised, so a
    // refusal still pays the old amount.
    EXPECT_EQ(game.ValueMatch, 1);
    std::vector<int> asked;
    std::vector<CallOutcome> outcomes;
    for (const int answer : c.answers) {
        // Read before answering, because the answer moves the question on to another seat.
        asked.push_back(game.RoundInPlay().WhoAnswer);
        outcomes.push_back(game.AnswerCall(answer));
    }
    EXPECT_EQ(asked, c.answerers);
    EXPECT_EQ(outcomes, c.outcomes);
    EXPECT_EQ(game.ValueMatch, c.valueMatch);
    EXPECT_EQ(game.Status, c.status);
    EXPECT_EQ(game.TeamBlue(), c.blueAfter);
    EXPECT_EQ(game.TeamRed(), c.redAfter);
}

constexpr int RUN = Human::ANSWER_RUN;
constexpr int ACCEPT = Human::ANSWER_ACCEPT;
constexpr int RAISE = Human::ANSWER_RAISE;
using O = CallOutcome;

// A run passes the question to the partner, and only a second run refuses it. A raise first
// accepts what was asked, then asks the seat after the raiser and starts the count of runs again.
// In the six-answer case seat 2 raises to make the hand worth 3, seat 1 raises to make it 6, and
// two runs then give Red 6. Points are not cut off at 12: Red at 10 ends on 16.
INSTANTIATE_TEST_SUITE_P(
    Truco, TrucoCallCases,
    ::testing::Values(CallCase{"FirstRunsPartnerAccepts",
                               0,
                               0,
                               {RUN, ACCEPT},
                               {0, 2},
                               {O::PassedToPartner, O::Accepted},
                               3,
                               Status::Playing,
                               0,
                               0},
                      CallCase{"BothRun",
                               0,
                               0,
                               {RUN, RUN},
                               {0, 2},
                               {O::PassedToPartner, O::Refused},
                               1,
                               Status::Waiting,
                               0,
                               1},
                      CallCase{"RaisedToSixThenRedRunsTwice",
                               0,
                               0,
                               {RAISE, RUN, RUN},
                               {0, 1, 3},
                               {O::Raised, O::PassedToPartner, O::Refused},
                               3,
                               Status::Waiting,
                               3,
                               0},
                      CallCase{"RunThenRaiseResetsTheCount",
                               0,
                               0,
                               {RUN, RAISE, RUN, RAISE, RUN, RUN},
                               {0, 2, 3, 1, 2, 0},
                               {O::PassedToPartner, O::Raised, O::PassedToPartner, O::Raised,
                                O::PassedToPartner, O::Refused},
                               6,
                               Status::Waiting,
                               0,
                               6},
                      CallCase{"SixAskedBackThenNineAccepted",
                               0,
                               0,
                               {RAISE, RAISE, ACCEPT},
                               {0, 1, 2},
                               {O::Raised, O::Raised, O::Accepted},
                               9,
                               Status::Playing,
                               0,
                               0},
                      CallCase{"RefusedNineEndsTheMatch",
                               0,
                               10,
                               {RAISE, RAISE, RUN, RUN},
                               {0, 1, 2, 0},
                               {O::Raised, O::Raised, O::PassedToPartner, O::Refused},
                               6,
                               Status::Finish,
                               0,
                               16}),
    [](const auto& p) { return std::string(p.param.name); });

// The deal moves from seat 2 to seat 1, one seat down. The rounds are dropped because the hand
// ended without being played out.
TEST_F(TrucoCalls, RefusedCallPassesTheDealAndEmptiesTheRounds) {
    game.CallTruco();
    game.AnswerCall(RUN);
    game.AnswerCall(RUN);
    EXPECT_TRUE(game.Rounds.empty());
    EXPECT_EQ(game.WhoShuffle(), 1);
}

// Two raises bring the value to 6, so Red goes from 10 to 16 and the match ends. Unlike an
// ordinary refusal, this one keeps both the round and the dealer.
TEST_F(TrucoCalls, RefusalThatEndsTheMatchLeavesTheHandForTheDriver) {
    game.SetScores(0, 10);
    game.CallTruco();
    game.AnswerCall(RAISE);  // Blue asks six
    game.AnswerCall(RAISE);  // Red asks nine
    game.AnswerCall(RUN);
    game.AnswerCall(RUN);
    EXPECT_EQ(game.TeamRed(), 16);
    EXPECT_EQ(game.Status, Status::Finish);
    EXPECT_EQ(game.Rounds.size(), 1u);
    EXPECT_EQ(game.WhoShuffle(), 2);
    // Called with a single round that nobody won: FinishHand must close the match on the finished
    // status without needing a winner of the rounds.
    game.FinishHand();
    EXPECT_EQ(game.Status, Status::EndGame);
    EXPECT_FALSE(game.PlayerTeamWinnerGame());
}

// Accepting Truco makes the hand worth 3, from which Six would be the next call, yet no further
// call may be opened. Raises are possible only as answers while a call is still open.
TEST_F(TrucoCalls, AcceptedCallClosesCallsForTheHand) {
    game.CallTruco();
    game.AnswerCall(ACCEPT);
    EXPECT_TRUE(game.IsTruco);
    EXPECT_EQ(game.RoundInPlay().CurrentPlayer, 1);  // the caller still plays
    EXPECT_FALSE(game.CanCallTruco());
    EXPECT_THROW(game.CallTruco(), GameException);
}

// One pair at 11 is enough to close calls, whichever it is. At 10 x 10 they are open again, but
// only while the status allows it: during Analysing the same scores are refused.
TEST_F(TrucoCalls, CallsAreClosedInHandsOfElevenAndIron) {
    for (const auto& [blue, red] : {std::pair{11, 3}, std::pair{4, 11}, std::pair{11, 11}}) {
        game.SetScores(blue, red);
        EXPECT_FALSE(game.CanCallTruco());
    }
    game.SetScores(10, 10);
    EXPECT_TRUE(game.CanCallTruco());
    game.Status = Status::Analysing;
    EXPECT_FALSE(game.CanCallTruco());
}

TEST_F(TrucoCalls, BadAnswersAreRefused) {
    EXPECT_THROW(game.AnswerCall(ACCEPT), GameException);  // no call open
    game.CallTruco();
    EXPECT_THROW(game.AnswerCall(-1), GameException);
    EXPECT_THROW(game.AnswerCall(3), GameException);
    game.AnswerCall(RAISE);
    game.AnswerCall(RAISE);
    // The three raises ask six, nine and twelve in turn, and the value follows one step behind: 3,
    // 6, 9.
    game.AnswerCall(RAISE);  // twelve asked, worth 9 if refused
    EXPECT_EQ(game.ValueMatch, 9);
    // Nothing lies above twelve. The refused raise must leave the value and the open call as they
    // were, so that the same seat can still accept or run.
    EXPECT_THROW(game.AnswerCall(RAISE), GameException);
    EXPECT_EQ(game.ValueMatch, 9);
    EXPECT_EQ(game.Status, Status::Answering);
}

// The answering seat is a table seat, but the pairs are told apart by local index. With me = 2,
// seat 1 has index 3, which is odd and so Red, and Blue gets the point. The shuffle is needed
// because it makes the hand worth 1.
TEST(TrucoStakesOnline, RefusingSeatIsTurnedIntoItsLocalIndex) {
    struct Case {
        int me, refusing, blue, red;
    };
    // me 1: seats 1 and 3 are Blue.
    for (const Case c : {Case{1, 2, 1, 0}, Case{1, 3, 0, 1}, Case{2, 1, 1, 0}, Case{0, 0, 0, 1}}) {
        Truco game;
        game.CreatePlayers(RoomNames(), c.me);
        game.ShufflingCardsRemote();
        game.CreateRound();
        game.RoundInPlay().WhoAnswer = c.refusing;
        game.UpdatePointsNotAgreeTruco();
        EXPECT_EQ(game.TeamBlue(), c.blue) << "me " << c.me << " refusing " << c.refusing;
        EXPECT_EQ(game.TeamRed(), c.red) << "me " << c.me << " refusing " << c.refusing;
    }
}

struct ElevenCase {
    const char* name;
    int blue, red;
    int a, b;  // decisions of the pair at 11 (entries 0 and 2, or 1 and 3)
    HandElevenOutcome outcome;
    int valueMatch;
    Status status;
    int blueAfter, redAfter;
};

class HandElevenCases : public ::testing::TestWithParam<ElevenCase> {};

// The deciding pair is found from the scores, and the test places its two decisions on seats 0 and
// 2 or on 1 and 3 accordingly.
TEST_P(HandElevenCases, PairAtElevenDecides) {
    const ElevenCase& c = GetParam();
    Truco game;
    SeatFourPeople(game);
    game.SetDealer(0);
    game.SetScores(c.blue, c.red);
    game.ShufflingCardsRemote();
    game.CreateRound();
    // Set after CreateRound, which leaves the match in Playing, while this decision belongs to the
    // Analysing status.
    game.Status = Status::Analysing;
    const int first = c.blue == 11 ? 0 : 1;
    game.PlayerAtSeat(first).AnswerHandEleven = c.a;
    game.PlayerAtSeat(first + 2).AnswerHandEleven = c.b;
    // The other pair's decisions never count.
    game.PlayerAtSeat(1 - first).AnswerHandEleven = Player::HAND_ELEVEN_PLAY;

    EXPECT_EQ(game.DecideHandEleven(), c.outcome);
    EXPECT_EQ(game.ValueMatch, c.valueMatch);
    EXPECT_EQ(game.Status, c.status);
    EXPECT_EQ(game.TeamBlue(), c.blueAfter);
    EXPECT_EQ(game.TeamRed(), c.redAfter);
    // Running ends the hand, so the deal passes from seat 0 to seat 3 and the rounds are dropped.
    // Playing or waiting for a decision keeps both.
    EXPECT_EQ(game.WhoShuffle(), c.outcome == HandElevenOutcome::Run ? 3 : 0);
    EXPECT_EQ(game.Rounds.empty(), c.outcome == HandElevenOutcome::Run);
}

constexpr int PLAY = Player::HAND_ELEVEN_PLAY;
constexpr int FLEE = Player::HAND_ELEVEN_RUN;
constexpr int NONE = Player::HAND_ELEVEN_UNDECIDED;
using E = HandElevenOutcome;

// One decision to play settles it, even if the partner ran or has not decided, and makes the hand
// worth 3. Running takes both partners and gives the other pair 1 point. Anything else is pending
// and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Truco, HandElevenCases,
    ::testing::Values(
        ElevenCase{"BlueBothRun", 11, 4, FLEE, FLEE, E::Run, 1, Status::Waiting, 11, 5},
        ElevenCase{"RedBothRun", 7, 11, FLEE, FLEE, E::Run, 1, Status::Waiting, 8, 11},
        ElevenCase{"PartnerPlays", 11, 4, NONE, PLAY, E::Play, 3, Status::Playing, 11, 4},
        ElevenCase{"OnePlaysOneRuns", 3, 11, FLEE, PLAY, E::Play, 3, Status::Playing, 3, 11},
        ElevenCase{"OneRanOneToDecide", 11, 0, FLEE, NONE, E::Pending, 1, Status::Analysing, 11, 0},
        ElevenCase{"NobodyDecided", 11, 0, NONE, NONE, E::Pending, 1, Status::Analysing, 11, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// There is no single pair to decide when both are at 11 or neither is, so asking is an error
// rather than a pending outcome.
TEST(TrucoStakes, NoHandOfElevenToDecide) {
    Truco game;
    SeatFourPeople(game);
    for (const auto& [blue, red] : {std::pair{11, 11}, std::pair{10, 3}}) {
        game.SetScores(blue, red);
        EXPECT_THROW(game.DecideHandEleven(), GameException);
    }
}

// ---- Scoring -------------------------------------------------------------------------------

struct HandWinnerCase {
    const char* name;
    std::vector<int> results;  // the winning seat of each round, or DRAWN
    int dealer;
    int me;    // -1: single play
    // Blue is the local person's pair, so in the online cases with me = 1 a round won by seat 1 or
    // 3 counts as Blue.
    int team;  // 1 Blue, 2 Red, 0 no winner
};

class WhoTeamWins : public ::testing::TestWithParam<HandWinnerCase> {};

TEST_P(WhoTeamWins, CurrentHand) {
    const HandWinnerCase& c = GetParam();
    Truco game;
    if (c.me < 0)
        SeatFourPeople(game);
    else
        game.CreatePlayers(RoomNames(), c.me);
    game.SetDealer(c.dealer);
    for (std::size_t i = 0; i < c.results.size(); ++i)
        game.Rounds.push_back(FinishedRound(game, static_cast<int>(i) + 1, 0, c.results[i]));
    // With no rounds, or one each after two, no winner can be named. UpdatePoints must then throw
    // before it adds anything, which is why the scores are checked afterwards.
    if (c.team == 0) {
        EXPECT_EQ(MessageOf([&] { game.WhoTeamWinsCurrentHand(); }), "Erro - Who team wins.");
        EXPECT_THROW(game.UpdatePoints(), GameException);
        EXPECT_EQ(game.TeamBlue() + game.TeamRed(), 0);
    } else {
        EXPECT_EQ(game.WhoTeamWinsCurrentHand(), c.team);
    }
}

// Two rounds win the hand. After a draw the decided round wins it, and with one each and a drawn
// third the first round's winner takes it. If all three are drawn the dealer's pair wins: a dealer
// at seat 1 gives Red in single play, but a dealer at seat 3 gives Blue when me is 1.
INSTANTIATE_TEST_SUITE_P(
    Truco, WhoTeamWins,
    ::testing::Values(HandWinnerCase{"TwoBlueRounds", {0, 2}, 1, -1, 1},
                      HandWinnerCase{"DrawnThenRed", {DRAWN, 3}, 1, -1, 2},
                      HandWinnerCase{"RedBlueRed", {1, 0, 3}, 1, -1, 2},
                      HandWinnerCase{"BlueRedDrawnFirstDecides", {2, 1, DRAWN}, 1, -1, 1},
                      HandWinnerCase{"RedBlueDrawnFirstDecides", {3, 0, DRAWN}, 0, -1, 2},
                      HandWinnerCase{"AllDrawnDealerAtOne", {DRAWN, DRAWN, DRAWN}, 1, -1, 2},
                      HandWinnerCase{"AllDrawnDealerAtTwo", {DRAWN, DRAWN, DRAWN}, 2, -1, 1},
                      HandWinnerCase{
                          "OnlineAllDrawnDealerInMyPair", {DRAWN, DRAWN, DRAWN}, 3, 1, 1},
                      HandWinnerCase{"OnlineFirstRoundByTheOtherPair", {0, 1, DRAWN}, 3, 1, 2},
                      HandWinnerCase{"OnlineTwoRoundsOfMyPair", {3, 1}, 0, 1, 1},
                      HandWinnerCase{"NoRounds", {}, 0, -1, 0},
                      HandWinnerCase{"OneEachAfterTwo", {0, 1}, 0, -1, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TrucoScoring, HandScoredPassesTheDeal) {
    Truco game;
    SeatFourPeople(game);
    game.SetDealer(0);
    // Set by hand because no shuffle runs in this test, and the hand would otherwise be worth 0.
    game.ValueMatch = 1;
    game.Rounds = {FinishedRound(game, 1, 0, 1), FinishedRound(game, 2, 1, 3)};
    game.UpdatePoints();
    EXPECT_EQ(game.TeamRed(), 1);
    EXPECT_EQ(game.Status, Status::Waiting);
    EXPECT_TRUE(game.Rounds.empty());
    EXPECT_EQ(game.WhoShuffle(), 3);
}

// Blue's 9 plus 3 reaches exactly 12, which is enough. FinishHand scores the rounds and closes the
// match in one call, and the rounds and the dealer stay as they were because no other hand
// follows.
TEST(TrucoScoring, ReachingTwelveEndsTheMatch) {
    Truco game;
    SeatFourPeople(game);
    game.SetDealer(2);
    game.SetScores(9, 5);
    game.ValueMatch = 3;
    game.Rounds = {FinishedRound(game, 1, 0, 0), FinishedRound(game, 2, 0, 2)};
    game.FinishHand();
    EXPECT_EQ(game.TeamBlue(), 12);
    EXPECT_EQ(game.Status, Status::EndGame);
    EXPECT_TRUE(game.PlayerTeamWinnerGame());
    EXPECT_EQ(game.Rounds.size(), 2u);
    EXPECT_EQ(game.WhoShuffle(), 2);
}

// Only the two end statuses can report a win, and Blue must be the pair ahead. An end by time also
// needs more than one hand: 12 x 0 counts after two hands but not after one. Finish does not count
// yet, even at 15.
TEST(TrucoScoring, PlayerTeamWinnerGame) {
    struct Case {
        Status status;
        int hands, blue, red;
        bool won;
    };
    for (const Case c :
         {Case{Status::EndGame, 1, 12, 3, true}, Case{Status::EndGame, 4, 3, 12, false},
          Case{Status::EndGameByTime, 2, 12, 0, true}, Case{Status::EndGameByTime, 1, 12, 0, false},
          Case{Status::Finish, 5, 15, 0, false}, Case{Status::Waiting, 5, 12, 0, false}}) {
        Truco game;
        // Each shuffle counts as one hand. The loop comes before the status is assigned, since a
        // shuffle changes the status as well.
        for (int i = 0; i < c.hands; ++i)
            game.ShufflingCardsRemote();
        game.SetScores(c.blue, c.red);
        game.Status = c.status;
        EXPECT_EQ(game.PlayerTeamWinnerGame(), c.won) << static_cast<int>(c.status);
    }
}

// A restart clears the scores, the count of hands, the rounds and the person's pending call and
// answer, but keeps the players and the dealer.
TEST(TrucoScoring, RestartSingle) {
    Truco game;
    SeatFourPeople(game);
    game.ShufflingCardsRemote();
    game.SetScores(12, 4);
    game.Rounds.push_back(FinishedRound(game, 1, 0, 0));
    game.Status = Status::EndGame;
    game.LocalHuman().AnswerTruco = Human::ANSWER_ACCEPT;
    game.LocalHuman().RequesTruco = true;
    const int dealer = game.WhoShuffle();

    game.RestartSingle();
    EXPECT_EQ(game.TeamBlue() + game.TeamRed() + game.Matches(), 0);
    EXPECT_TRUE(game.Rounds.empty());
    EXPECT_EQ(game.Status, Status::Starting);
    EXPECT_EQ(game.LocalHuman().AnswerTruco, Human::ANSWER_NONE);
    EXPECT_FALSE(game.LocalHuman().RequesTruco);
    EXPECT_EQ(game.WhoShuffle(), dealer);

    // With nobody seated there is no person to reset, and the restart is refused.
    Truco empty;
    EXPECT_THROW(empty.RestartSingle(), GameException);
}

// The cards are dealt for real first, so that there are hands to empty when the next hand begins.
TEST(TrucoScoring, NextHandClearsTheTable) {
    Truco game;
    SeatFourPeople(game);
    game.ShufflingCards();
    game.DistributeCards();
    game.Status = Status::Waiting;
    game.NextHand();
    EXPECT_EQ(game.Status, Status::Starting);
    for (const auto& player : game.Players)
        EXPECT_TRUE(player->Hand().empty());
}

// ---- Timer and forced ends -----------------------------------------------------------------

class TrucoTimer : public ::testing::Test {
  protected:
    void SetUp() override {
        // Freezes the clock at a fixed moment, so time passes only when a test advances it and the
        // counts come out exact.
        GameClock::SetFixed(GameClock::TimePoint{} + std::chrono::hours(1000));
    }
    // The clock is shared by the whole program; left frozen, it would affect tests that run later.
    void TearDown() override { GameClock::UseSystemClock(); }
};

// The elapsed time is cut to whole seconds before it is taken from the limit: after 10.9 s a limit
// of 30 leaves 30 - 10 = 20. At 31.9 s the same limit would give -1 and is held at 0, while 99
// leaves 68.
TEST_F(TrucoTimer, CountsWholeSecondsDownToZero) {
    using namespace std::chrono_literals;
    Truco game;
    game.StartTimerToPlay();
    EXPECT_TRUE(game.TimerActive());
    EXPECT_EQ(game.StartTime(), GameClock::LocalNow());
    EXPECT_EQ(game.TimerToPlay(30), 30);
    GameClock::Advance(10900ms);
    EXPECT_EQ(game.TimerToPlay(30), 20);
    game.StartTimerToPlay();  // already running: not restarted
    GameClock::Advance(21000ms);
    EXPECT_EQ(game.TimerToPlay(30), 0);  // 31.9 s
    EXPECT_EQ(game.TimerToPlay(99), 68);

    game.StopTimerToPlay();
    EXPECT_FALSE(game.TimerActive());
    EXPECT_EQ(game.TimerToPlay(99), 68);  // the count does not look at the flag
    // Once stopped, the timer takes a new start time, so the full limit is available again.
    game.StartTimerToPlay();
    EXPECT_EQ(game.TimerToPlay(99), 99);
}

struct TimeoutCase {
    const char* name;
    int me;
    Status status;
    int due;  // the dealer, the player due or the answerer, by status
    int blue, red;
    int blueAfter, redAfter;
};

class EndGameByTimerCases : public ::testing::TestWithParam<TimeoutCase> {};

// The same seat is made dealer, current player and answerer, so each status can look up the one it
// cares about. The shuffle and CreateRound come first because they would overwrite the round's
// fields and the status.
TEST_P(EndGameByTimerCases, PairThatLetTheTimeRunOutLoses) {
    const TimeoutCase& c = GetParam();
    Truco game;
    game.CreatePlayers(RoomNames(), c.me);
    game.SetDealer(c.due);
    game.ShufflingCardsRemote();
    game.CreateRound();
    game.RoundInPlay().CurrentPlayer = c.due;
    game.RoundInPlay().WhoAnswer = c.due;
    game.SetScores(c.blue, c.red);
    game.Status = c.status;

    game.EndGameByTimer();
    EXPECT_EQ(game.TeamBlue(), c.blueAfter);
    EXPECT_EQ(game.TeamRed(), c.redAfter);
    EXPECT_EQ(game.Status, Status::EndGameByTime);
    EXPECT_FALSE(game.PlayerTeamWinnerGame());  // first hand
}

// The pair due loses outright: its score becomes 0 and the other's 12, whatever they were. With me
// = 1 and seat 3 due, that is Blue. In Analysing the pair at 11 loses whoever the due seat is, so
// Red loses at 5 x 11 with seat 0 due. With no pair at 11, or while Waiting, the scores stay.
INSTANTIATE_TEST_SUITE_P(
    Truco, EndGameByTimerCases,
    ::testing::Values(TimeoutCase{"OpponentMustPlay", 0, Status::Playing, 1, 3, 5, 12, 0},
                      TimeoutCase{"PartnerMustPlay", 1, Status::Playing, 3, 3, 5, 0, 12},
                      TimeoutCase{"IMustAnswer", 2, Status::Answering, 2, 3, 5, 0, 12},
                      TimeoutCase{"OpponentMustAnswer", 2, Status::Answering, 3, 3, 5, 12, 0},
                      TimeoutCase{"MyPairDeals", 1, Status::Distributing, 3, 3, 5, 0, 12},
                      TimeoutCase{"OtherPairDeals", 1, Status::StartingRound, 0, 3, 5, 12, 0},
                      TimeoutCase{"BlueAtElevenDecides", 0, Status::Analysing, 0, 11, 5, 0, 12},
                      TimeoutCase{"RedAtElevenDecides", 0, Status::Analysing, 0, 5, 11, 12, 0},
                      TimeoutCase{"AnalysingWithoutEleven", 0, Status::Analysing, 0, 5, 6, 5, 6},
                      TimeoutCase{"Waiting", 0, Status::Waiting, 1, 5, 6, 5, 6}),
    [](const auto& p) { return std::string(p.param.name); });

// Playing would normally point to the current player, but no round was opened, so nobody can be
// blamed. The match still ends by time, with the scores as they were.
TEST(TrucoForcedEnd, TimeoutWithoutARoundKeepsTheScores) {
    Truco game;
    game.CreatePlayers(RoomNames(), 0);
    game.SetScores(2, 4);
    game.Status = Status::Playing;
    game.EndGameByTimer();
    EXPECT_EQ(game.TeamBlue(), 2);
    EXPECT_EQ(game.TeamRed(), 4);
    EXPECT_EQ(game.Status, Status::EndGameByTime);
}

// The list holds table seats and the first one decides: {1, 0} with me = 0 counts against Red
// although a Blue player left too. An empty list keeps 4 x 5 but ends the match all the same.
TEST(TrucoForcedEnd, PlayerWhoLeftLosesForTheirPair) {
    struct Case {
        int me;
        std::vector<int> out;
        int blue, red;
    };
    for (const Case& c : {Case{0, {2}, 0, 12}, Case{0, {1, 0}, 12, 0}, Case{1, {3}, 0, 12},
                          Case{1, {0}, 12, 0}, Case{2, {}, 4, 5}}) {
        Truco game;
        game.CreatePlayers(RoomNames(), c.me);
        game.SetScores(4, 5);
        game.Status = Status::Playing;
        game.EndGameByGetOut(c.out);
        EXPECT_EQ(game.TeamBlue(), c.blue);
        EXPECT_EQ(game.TeamRed(), c.red);
        EXPECT_EQ(game.Status, Status::EndGameByTime);
    }
}

}  // namespace
}  // namespace truco
