/*
 * Pins down how the computer player decides: which card it plays, when it calls truco, how it
 * answers a call or a hand of eleven, and how its temperament shifts those choices. A typical test
 * builds a Table, opens a round, deals the hand that matters, lays cards and asks one seat for its
 * decision. The round must be opened before cards are laid or a call is made, because both work on
 * the round in play. Choices that follow a rule are checked exactly, often over many seeds;
 * choices left to chance are counted over thousands of trials and compared with a share.
 */
#include "model/AI.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/GameException.h"
#include "model/Random.h"
#include "model/Round.h"
#include "model/Truco.h"

namespace truco {
namespace {

// The answers AnswerTruco returns. A raise takes the call and asks for the next value at once.
constexpr int RUN = 0;
constexpr int ACCEPT = 1;
constexpr int RAISE = 2;

// The result of a round already played. Blue is seats 0 and 2, Red is seats 1 and 3, so for seat
// 1, the one asked in many cases, Red means that its own side won.
enum class First { Blue, Red, Drawn };

// Works for a case struct that has a name member. GoogleTest makes the test's name from it, so the
// names must be unique within a suite and hold only letters, digits and underscores.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& shown) {
    return shown.param.name;
}

// Four computer players at a single-play table, and the hand set up card by card. The turned
// card D4 makes the 5s trump; the cases hold no 5 unless they want a trump.
class Table {
  public:
    // A temperament is given for each seat, so none is drawn by chance. Seat numbers follow the
    // positions in Players.
    explicit Table(std::array<int, 4> behaves = {1, 1, 1, 1}, const char* turned = "D4") {
        for (int seat = 0; seat < 4; ++seat) {
            game.Players.push_back(std::make_unique<AI>("Bot" + std::to_string(seat), seat,
                                                        behaves[static_cast<std::size_t>(seat)]));
        }
        game.Mode = GameMode::Single;
        game.ShufflingCardsRemote();
        game.SetTurnCard(turned);
        game.Status = Status::Playing;
    }

    // The cast holds because the constructor seats nothing but AI objects.
    AI& At(int seat) { return static_cast<AI&>(game.PlayerAtSeat(seat)); }

    // The cards arrive without a trump mark, even a 5: PlayCard and AnalyseHandEleven set it, or
    // the test does so by hand. Cards are added to the hand, so dealing a second time needs
    // ClearHand first.
    void Deal(int seat, const std::vector<std::string>& cards) {
        for (const auto& text : cards)
            At(seat).ReceiveCard(Card(text));
    }

    // Rounds already played, then the round in play led by `leader`.
    void Open(int leader, const std::vector<First>& before = {}) {
        for (const First result : before) {
            // Numbers start at 1 and follow the size of Rounds. With Red and Blue in `before`,
            // rounds 1 and 2 are finished and the leader opens round 3.
            Round& round = game.Rounds.emplace_back(static_cast<int>(game.Rounds.size()) + 1, 0,
                                                    GameMode::Single, 0);
            round.Status = Status::Finish;
            round.BlueRoundScore = result == First::Blue ? 1 : 0;
            round.RedRoundScore = result == First::Red ? 1 : 0;
            round.Draw = result == First::Drawn;
        }
        game.Rounds.emplace_back(static_cast<int>(game.Rounds.size()) + 1, leader, GameMode::Single,
                                 0);
        // Counts from 1 as well, so it equals the number of the round just added.
        game.CurrentRound = static_cast<int>(game.Rounds.size());
    }

    // Cards put on the round by the seats in play order from its leader.
    void Play(const std::vector<std::string>& cards) {
        // Each card is laid in the name of the seat due, read afresh because ReceiveCards moves
        // the turn on. The turn runs down the seats: led by 2, the cards belong to 2, 1, 0 and 3.
        // The players' hands are not touched, and the trump mark is set before the card is handed
        // to the round.
        for (const auto& text : cards) {
            Card card(text, game.RoundInPlay().CurrentPlayer);
            card.IsTrump(game.TurnCard(), game.TypeDeckClean());
            game.RoundInPlay().ReceiveCards(card, game);
        }
    }

    // The seat due calls; the seat that must answer is returned.
    int Call(int valueBeingAnswered = 1) {
        game.Status = Status::Answering;
        game.ValueMatch = valueBeingAnswered;
        return game.RoundInPlay().WhoAnswerTheChanllenge();
    }

    Truco game;
};

// ---- Temperaments --------------------------------------------------------------------------

TEST(AIProfile, EachTemperamentFixesItsThresholds) {
    struct Case {
        // limitPts is the strength from which a card counts as strong. In the cases further down
        // that means a 3 for temperament 0, a 2 for temperament 1 and an ace for temperament 2, so
        // a higher number is a bolder player.
        int behave, limitPts, risk, limitLose, limitCalls;
    };
    for (const Case c : {Case{0, 8, 0, 2, 4}, Case{1, 7, 3, 3, 3}, Case{2, 6, 5, 4, 2}}) {
        const AI ai("Bot", 1, c.behave);
        EXPECT_EQ(ai.Behave(), c.behave);
        EXPECT_EQ(ai.MyLimitPts(), c.limitPts) << c.behave;
        EXPECT_EQ(ai.MyRisk(), c.risk) << c.behave;
        EXPECT_EQ(ai.MyLimitLoseScore(), c.limitLose) << c.behave;
        EXPECT_EQ(ai.MyLimitTrucoRequestByHuman(), c.limitCalls) << c.behave;
        EXPECT_TRUE(ai.HumanRequestTruco().empty());
    }
}

TEST(AIProfile, DrawnTemperamentsFollowTheirChancesAndDifferBetweenPlayers) {
    // The fixed seed gives the same counts in each run. Over 6000 draws the chance error of a
    // share is about 0.006, so the tolerance of 0.03 is roomy and still tells 0.30 from 0.40.
    Random::Seed(7);
    std::array<int, 3> counts{};
    bool neighboursDiffer = false;
    // -1 is no temperament, and it keeps the first player from being compared with anybody.
    int previous = -1;
    for (int i = 0; i < 6000; ++i) {
        const AI ai("Bot", 1);
        ++counts[static_cast<std::size_t>(ai.Behave())];
        neighboursDiffer |= previous != -1 && previous != ai.Behave();
        previous = ai.Behave();
        EXPECT_EQ(ai.MyLimitPts(), 8 - ai.Behave());
    }
    EXPECT_NEAR(counts[0] / 6000.0, 0.30, 0.03);
    EXPECT_NEAR(counts[1] / 6000.0, 0.40, 0.03);
    EXPECT_NEAR(counts[2] / 6000.0, 0.30, 0.03);
    // Players made one right after the other still get temperaments of their own.
    EXPECT_TRUE(neighboursDiffer);
}

// The temperaments are 0, 1 and 2, so 3 and -1 are the nearest values outside them.
TEST(AIProfile, AChosenTemperamentOutsideTheThreeIsRefused) {
    EXPECT_THROW(AI("Bot", 1, 3), GameException);
    EXPECT_THROW(AI("Bot", 1, -1), GameException);
}

// ---- Card play -----------------------------------------------------------------------------

struct PlayCase {
    const char* name;
    int leader;
    // The number of results also decides in which round the card is played.
    std::vector<First> before;
    // Given in play order from the leader. Their number settles which seat is tested.
    std::vector<std::string> onTable;
    std::vector<std::string> hand;
    const char* expected;
};

// GoogleTest finds this function through the namespace of the type and prints the name instead of
// the raw bytes of the struct, so it has to stay beside the struct.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

class AIPlayCard : public testing::TestWithParam<PlayCase> {};

TEST_P(AIPlayCard, ChoosesTheCardOfTheRule) {
    const PlayCase& c = GetParam();
    Table table;
    table.Open(c.leader, c.before);
    // Play runs down the seats, so the seat due is the leader minus the number of cards laid;
    // adding 8 keeps the sum positive before the remainder. Leader 0 with three cards gives (0 - 3
    // + 8) % 4 = 1. The assertion after the cards are laid confirms that the round agrees.
    const int seat = (c.leader - static_cast<int>(c.onTable.size()) + 8) % 4;
    table.Deal(seat, c.hand);
    table.Play(c.onTable);
    ASSERT_EQ(table.game.RoundInPlay().CurrentPlayer, seat);
    // A draw may turn a low card face down from the second round on, but ToString gives the same
    // text either way, so the expected card still matches.
    Random::Seed(3);
    const auto card = table.At(seat).PlayCard(table.game);
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->ToString(), c.expected);
}

// Seat 1's partner is 3; the hands hold no 5 (trump) unless a case says so.
INSTANTIATE_TEST_SUITE_P(
    Cases, AIPlayCard,
    testing::Values(
        PlayCase{"LeadPlaysTheHighest", 1, {}, {}, {"C7", "HA", "S3"}, "S3"},
        PlayCase{
            "LastTakesWithTheCheapestWinner", 0, {}, {"SK", "C4", "D6"}, {"C7", "HA", "H5"}, "HA"},
        PlayCase{"LastThatCanNeitherWinNorDrawPlaysTheLowest",
                 0,
                 {},
                 {"S3", "C4", "D6"},
                 {"C7", "HA", "S2"},
                 "C7"},
        PlayCase{"LastWithThePartnerOnTopPlaysTheLowest",
                 0,
                 {},
                 {"C4", "S6", "D4"},
                 {"C7", "HA", "H5"},
                 "C7"},
        PlayCase{"ThirdWithThePartnerOnTopWithAKingStillTriesToWin",
                 3,
                 {},
                 {"SK", "D4"},
                 {"C7", "HA", "S2"},
                 "S2"},
        PlayCase{"ThirdWithThePartnerOnTopWithAnAcePlaysTheLowest",
                 3,
                 {},
                 {"SA", "D4"},
                 {"C7", "HA", "S2"},
                 "C7"},
        PlayCase{"ThirdDrawsWithAnEqualCard", 3, {}, {"D4", "S3"}, {"C4", "H3"}, "H3"},
        PlayCase{
            "ThirdThatCanNeitherWinNorDrawPlaysTheLowest", 3, {}, {"D4", "S3"}, {"C4", "H2"}, "C4"},
        PlayCase{"SecondWhoCanWinPlaysTheHighest", 2, {}, {"SK"}, {"C4", "H3"}, "H3"},
        PlayCase{"SecondWhoCannotWinPlaysTheLowest", 2, {}, {"S3"}, {"C4", "H2", "D2"}, "C4"},
        PlayCase{"ATrumpInHandIsMarkedBeforeTheFirstCard", 2, {}, {"S3"}, {"C4", "H5"}, "H5"},
        // Seat 3 last: the partner at seat 1 already shares the opponents' top card.
        PlayCase{"LastDoesNotDrawWhenThePartnerSharesTheTop",
                 2,
                 {},
                 {"SK", "HK", "C4"},
                 {"DK", "C6"},
                 "C6"},
        PlayCase{"LastDrawsWhenThePartnerDoesNotShareTheTop",
                 2,
                 {},
                 {"SK", "C6", "C4"},
                 {"DK", "H6"},
                 "DK"},
        PlayCase{"LastInTheSecondRoundAfterWinningTheFirstDraws",
                 2,
                 {First::Red},
                 {"SK", "C6", "C4"},
                 {"DK", "H6"},
                 "DK"},
        PlayCase{"LastInTheSecondRoundAfterLosingTheFirstPlaysTheLowest",
                 2,
                 {First::Blue},
                 {"SK", "C6", "C4"},
                 {"DK", "H6"},
                 "H6"},
        PlayCase{"LastInTheThirdRoundThatCannotWinPlaysTheLowest",
                 2,
                 {First::Red, First::Blue},
                 {"SK", "C6", "C4"},
                 {"DK", "H6"},
                 "H6"}),
    CaseName<PlayCase>);

TEST(AIPlayCardHidden, LowCardsGoFaceDownOnlyFromTheSecondRoundAtTheTemperamentsRate) {
    struct Case {
        int behave;
        int roundsBefore;
        double share;
    };
    for (const Case c :
         {Case{0, 0, 0.0}, Case{2, 0, 0.0}, Case{0, 1, 0.30}, Case{1, 1, 0.20}, Case{2, 2, 0.10}}) {
        // Seeded once for each case and not in the trials: seeding there would repeat one and the
        // same draw 3000 times.
        Random::Seed(11);
        int hidden = 0;
        const int trials = 3000;
        for (int i = 0; i < trials; ++i) {
            Table table({c.behave, c.behave, c.behave, c.behave});
            // Seat 2 leads with a 3, which neither C4 nor H6 can beat, so seat 1 falls back on its
            // lowest card, the kind that may go face down.
            table.Open(2, std::vector<First>(static_cast<std::size_t>(c.roundsBefore), First::Red));
            table.Deal(1, {"C4", "H6"});
            table.Play({"S3"});
            const Card card = *table.At(1).PlayCard(table.game);
            ASSERT_EQ(card.ToString(), "C4");
            if (card.Hidden) {
                ASSERT_EQ(card.Points(), Card::HIDDEN_POINTS);
                ++hidden;
            }
        }
        // Over 3000 trials the chance error of a share of 0.30 is about 0.008, a third of the
        // tolerance.
        EXPECT_NEAR(static_cast<double>(hidden) / trials, c.share, 0.025)
            << "behave " << c.behave << " round " << c.roundsBefore + 1;
    }
}

TEST(AIPlayCardHidden, ALeadingCardIsNeverFaceDown) {
    Random::Seed(5);
    // This temperament hides a low card that follows in about 30 of 100 cases from the second
    // round on, so 300 open cards in a row cannot be luck: leading is what prevents it.
    for (int i = 0; i < 300; ++i) {
        Table table({0, 0, 0, 0});
        table.Open(1, {First::Red});
        table.Deal(1, {"C4", "H6"});
        EXPECT_FALSE(table.At(1).PlayCard(table.game)->Hidden);
    }
}

TEST(AIPlayCardFailures, AnEmptyHandOrAFullRoundIsReportedWithThePlayersName) {
    Table table;
    table.Open(1);
    // The inner catch checks the text and throws again, because EXPECT_THROW has to see the
    // exception leave the block.
    EXPECT_THROW(
        {
            try {
                table.At(1).PlayCard(table.game);
            } catch (const GameException& e) {
                EXPECT_STREQ(e.what(), "Bot1 can't pick out the highest card [01]");
                throw;
            }
        },
        GameException);
    Table full;
    full.Open(1);
    full.Deal(1, {"C4"});
    // Seat 1 still holds its C4 while the round already has four cards, so the full round is the
    // cause here and not an empty hand.
    full.Play({"S3", "H3", "D3", "C3"});
    EXPECT_THROW(full.At(1).PlayCard(full.game), GameException);
}

// ---- Calling truco -------------------------------------------------------------------------

struct RequestCase {
    const char* name;
    int behave;
    std::vector<First> before;
    std::vector<std::string> hand;
    bool expected;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class AIRequestTruco : public testing::TestWithParam<RequestCase> {};

// Seat 1 leads, so no bluff is needed for these answers: they come out the same for every seed.
TEST_P(AIRequestTruco, CallsByStrengthAndTheFirstRound) {
    const RequestCase& c = GetParam();
    // If chance had a part in one of these decisions, forty different seeds would very likely show
    // it.
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        Random::Seed(seed);
        Table table({c.behave, c.behave, c.behave, c.behave});
        table.Open(1, c.before);
        table.Deal(1, c.hand);
        ASSERT_EQ(table.At(1).RequestTruco(table.game), c.expected) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AIRequestTruco,
    testing::Values(
        // The 5s are trump under the turned D4, but not yet marked before the first card.
        RequestCase{"CautiousWithOneStrongCardDoesNotCall", 0, {}, {"C3", "H2", "S5"}, false},
        RequestCase{"TrumpsBeforeTheFirstCardCountAsPlain", 1, {}, {"C5", "H5", "S6"}, false},
        RequestCase{"TwoStrongCardsCall", 0, {}, {"C3", "H3", "S6"}, true},
        RequestCase{"SecondRoundWonWithAStrongCardCalls", 0, {First::Red}, {"C3", "S6"}, true},
        RequestCase{"SecondRoundDrawnBoldCalls", 2, {First::Drawn}, {"CA", "S6"}, true},
        RequestCase{"SecondRoundLostCautiousDoesNotCall", 1, {First::Blue}, {"C3", "S6"}, false},
        RequestCase{
            "SecondRoundWeakBoldAfterALossDoesNotCall", 2, {First::Blue}, {"C4", "S6"}, false},
        RequestCase{"SecondRoundWeakMiddleDoesNotCall", 1, {First::Red}, {"C4", "S6"}, false},
        RequestCase{"ThirdRoundCautiousNeverCalls", 0, {First::Red, First::Blue}, {"C3"}, false}),
    CaseName<RequestCase>);

TEST(AIRequestTrucoBluff, BluffsAtTheTemperamentsRateAndNotWhenFarBehind) {
    struct Case {
        int behave;
        std::vector<std::string> hand;
        int blue, red;  // seat 1 plays for Red
        double share;
    };
    const std::vector<Case> cases = {
        {1, {"C3", "H6", "S6"}, 0, 0, 4.0 / 20},  // one strong card
        {2, {"C4", "H6", "S6"}, 0, 0, 6.0 / 20},  // none
        {2, {"C4", "H6", "S6"}, 3, 0, 6.0 / 20},  // 3 behind: still below the limit of 4
        {2, {"C4", "H6", "S6"}, 4, 0, 0.0},       // 4 behind: no bluff
        {0, {"C4", "H6", "S6"}, 0, 0, 0.0},       // the cautious never bluffs without a card
    };
    for (const Case& c : cases) {
        // One seed for the whole case, so that the 4000 trials draw different numbers and yet give
        // the same count in each run.
        Random::Seed(21);
        int calls = 0;
        const int trials = 4000;
        for (int i = 0; i < trials; ++i) {
            Table table({c.behave, c.behave, c.behave, c.behave});
            table.game.SetScores(c.blue, c.red);
            table.Open(1);
            table.Deal(1, c.hand);
            calls += table.At(1).RequestTruco(table.game) ? 1 : 0;
        }
        // Over 4000 trials the chance error is at most about 0.007, so 0.02 keeps the shares of
        // 0.20 and 0.30 well apart.
        EXPECT_NEAR(static_cast<double>(calls) / trials, c.share, 0.02)
            << "behave " << c.behave << " score " << c.blue << "-" << c.red;
    }
}

TEST(AIRequestTrucoBluff, ThirdRoundCallsOnlyWhenLeadingAndNotBehind) {
    struct Case {
        int leader;  // seat 1 is to play: leading when 1
        int blue, red;
        bool mayCall;
    };
    // At 5 to 2 seat 1 is 3 behind, a gap that still lets this temperament bluff in the first
    // round but not in the third.
    for (const Case c : {Case{1, 0, 0, true}, Case{1, 5, 2, false}, Case{2, 0, 0, false}}) {
        Random::Seed(2);
        bool called = false;
        // One call in 400 tries settles that the player may call; not a single one is the evidence
        // that it may not.
        for (int i = 0; i < 400; ++i) {
            Table table({2, 2, 2, 2});
            table.game.SetScores(c.blue, c.red);
            table.Open(c.leader, {First::Red, First::Blue});
            table.Deal(1, {"C4"});
            // When seat 2 leads, its card has to be on the round before the turn comes to seat 1.
            if (c.leader == 2)
                table.Play({"D4"});
            called |= table.At(1).RequestTruco(table.game);
        }
        EXPECT_EQ(called, c.mayCall) << c.leader << " " << c.blue << "-" << c.red;
    }
}

TEST(AIRequestTrucoFailures, ARoundOutsideTheHandIsReported) {
    Table table;
    // Three finished rounds make the round in play the fourth, one more than a hand has.
    table.Open(1, {First::Red, First::Blue, First::Red});
    table.Deal(1, {"C4"});
    try {
        table.At(1).RequestTruco(table.game);
        // Reached only if nothing was thrown; FAIL records the failure and returns from the test.
        FAIL() << "no exception";
    } catch (const GameException& e) {
        EXPECT_STREQ(e.what(), "Bot1: Error request truco - invalid condition");
    }
}

// ---- Answering a call ----------------------------------------------------------------------

struct AnswerCase {
    const char* name;
    int behave;
    std::vector<First> before;
    std::vector<std::string> onTable;  // led by seat 2, the caller is the next seat due
    std::vector<std::string> hand;     // of the answerer
    // This is also what the caller's side gains if the answerer runs. With Blue at 9 a value of 3
    // gives 12, which ends the match, and the cases about running losing the match rest on that
    // sum.
    int valueBeingAnswered;
    int blue, red;
    int expected;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class AIAnswerTruco : public testing::TestWithParam<AnswerCase> {};

// The answers of these cases need no bluff draw: every seed gives the same.
TEST_P(AIAnswerTruco, AnswersByStrengthRoundAndValue) {
    const AnswerCase& c = GetParam();
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        Random::Seed(seed);
        Table table({c.behave, c.behave, c.behave, c.behave});
        table.game.SetScores(c.blue, c.red);
        table.Open(2, c.before);
        table.Play(c.onTable);
        // The cards on the round decide who calls and so who answers, which is why the hand is
        // dealt only after the call.
        const int answerer = table.Call(c.valueBeingAnswered);
        table.Deal(answerer, c.hand);
        ASSERT_EQ(table.At(answerer).AnswerTruco(table.game), c.expected) << "seed " << seed;
    }
}

// Seat 2 leads; with no card on the table seat 2 calls and seat 1 (Red) answers; with one card
// seat 1 calls and seat 0 (Blue) answers.
INSTANTIATE_TEST_SUITE_P(
    Cases, AIAnswerTruco,
    testing::Values(
        AnswerCase{"FirstRoundBoldRaisesWithTwoStrongCards",
                   2,
                   {},
                   {},
                   {"CA", "H2", "S4"},
                   1,
                   0,
                   0,
                   RAISE},
        AnswerCase{"FirstRoundCautiousAcceptsWithTwoStrongCards",
                   0,
                   {},
                   {},
                   {"C3", "H3", "S4"},
                   1,
                   0,
                   0,
                   ACCEPT},
        AnswerCase{"FirstRoundBoldRaisesSixToNine", 2, {}, {}, {"CA", "H2"}, 3, 0, 0, RAISE},
        AnswerCase{"FirstRoundMiddleAcceptsNine", 1, {}, {}, {"C2", "H2"}, 6, 0, 0, ACCEPT},
        AnswerCase{"FirstRoundBoldNeverRaisesTwelve", 2, {}, {}, {"CA", "H2"}, 9, 0, 0, ACCEPT},
        AnswerCase{"FirstRoundWithoutAStrongCardRuns", 2, {}, {}, {"C4", "H6"}, 1, 0, 0, RUN},
        AnswerCase{
            "FirstRoundRunsEvenWhenRunningLosesTheMatch", 2, {}, {}, {"C4", "H6"}, 3, 9, 5, RUN},
        AnswerCase{"FirstRoundOneStrongCautiousRuns", 0, {}, {}, {"C3", "H6"}, 1, 0, 0, RUN},
        AnswerCase{"SecondRoundWonBoldRaisesSixWhenNotBehind",
                   2,
                   {First::Red},
                   {},
                   {"CA", "H6"},
                   3,
                   0,
                   0,
                   RAISE},
        AnswerCase{"SecondRoundWonBoldAcceptsSixWhenBehind",
                   2,
                   {First::Red},
                   {},
                   {"CA", "H6"},
                   3,
                   5,
                   0,
                   ACCEPT},
        AnswerCase{
            "SecondRoundWonMiddleAcceptsTruco", 1, {First::Red}, {}, {"C2", "H6"}, 1, 0, 0, ACCEPT},
        AnswerCase{
            "SecondRoundWonBoldAcceptsNine", 2, {First::Red}, {}, {"CA", "H6"}, 6, 0, 0, ACCEPT},
        AnswerCase{"SecondRoundLostAcceptsWhenRunningLosesTheMatch",
                   0,
                   {First::Blue},
                   {},
                   {"C4", "H6"},
                   3,
                   9,
                   0,
                   ACCEPT},
        AnswerCase{"ThirdRoundEmptyAcceptsWhenNotBehind",
                   0,
                   {First::Red, First::Blue},
                   {},
                   {"C4"},
                   1,
                   0,
                   0,
                   ACCEPT}),
    CaseName<AnswerCase>);

TEST(AIAnswerTrucoThirdRound, AcceptsWhenThePartnerHasPlayedAndTopsTheRound) {
    // Seat 1 leads with a 3 and seat 0 calls: seat 3 answers with its partner's 3 on top. Red is
    // far behind, so a bluff could never be the reason to accept.
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        Random::Seed(seed);
        Table table({0, 0, 0, 0});
        // Running would cost one point, 8 + 1 = 9, which does not lose the match, so that cannot
        // be the reason to accept either.
        table.game.SetScores(8, 2);
        table.Open(1, {First::Red, First::Blue});
        table.Play({"S3"});
        ASSERT_EQ(table.Call(1), 3);
        table.Deal(3, {"C4"});
        ASSERT_EQ(table.At(3).AnswerTruco(table.game), ACCEPT) << "seed " << seed;
    }
}

TEST(AIAnswerTrucoFirstRound, ItsOwnCardOnTopCountsAsAStrongCard) {
    // Seat 2 leads with a 2 and seat 1 calls; seat 0 runs, so seat 2 answers with one strong
    // card in hand and its own strong card on top of the round.
    Table table({1, 1, 1, 1});
    table.Open(2);
    table.Play({"S2"});
    ASSERT_EQ(table.Call(1), 0);
    // Stands for seat 0 having given its answer, so that the next step passes the question on to
    // its partner, seat 2.
    table.game.RoundInPlay().BothWasAnswered = 1;
    table.game.RoundInPlay().WhoNextAnswerTheChallenge();
    ASSERT_EQ(table.game.RoundInPlay().WhoAnswer, 2);
    // C2 in the hand and S2 on the round make two strong cards, enough to raise. With C4 in its
    // place only the S2 is left, and one strong card leads to a run.
    table.Deal(2, {"C2", "H6"});
    EXPECT_EQ(table.At(2).AnswerTruco(table.game), RAISE);
    table.At(2).ClearHand();
    table.Deal(2, {"C4", "H6"});
    EXPECT_EQ(table.At(2).AnswerTruco(table.game), RUN);
}

TEST(AIAnswerTrucoFirstRound, AKeptTrumpBehindThePartnersCardRaisesSix) {
    // Seat 1 last with its partner on top and a marked trump: it calls and stands firm.
    Table table({1, 1, 1, 1});
    table.Open(0);
    table.Deal(1, {"C3", "H5"});
    table.Play({"C4", "S3", "D6"});
    // Deal leaves the cards unmarked and PlayCard has not run for this seat, so the marks are set
    // by hand; otherwise the 5 would count as a plain card.
    table.At(1).Hand()[0].IsTrump(table.game.TurnCard(), false);
    table.At(1).Hand()[1].IsTrump(table.game.TurnCard(), false);
    ASSERT_TRUE(table.At(1).RequestTruco(table.game));
    table.game.ValueMatch = 3;  // seat 0 raised to six; seat 1 answers it with one strong card
    // Set directly and not through Call, which makes the seat after the one due answer. Here the
    // seat due, seat 1, has to answer the raise to its own call.
    table.game.Status = Status::Answering;
    // The trump leaves the hand after the call, so the raise below cannot rest on a trump still
    // held.
    table.At(1).ClearHand();
    table.Deal(1, {"C3", "H6"});
    EXPECT_EQ(table.At(1).AnswerTruco(table.game), RAISE);
}

TEST(AIAnswerTrucoFailures, AValueOffTheLadderIsReported) {
    Table table({1, 1, 1, 1});
    table.Open(2);
    // 4 is none of the values 1, 3, 6 and 9 that can be answered. The two strong cards dealt next
    // keep seat 1 from simply running before the value matters.
    const int answerer = table.Call(4);
    table.Deal(answerer, {"C3", "H3"});
    try {
        table.At(answerer).AnswerTruco(table.game);
        FAIL() << "no exception";
    } catch (const GameException& e) {
        EXPECT_STREQ(e.what(), "Bot1 invalid value of match [00]");
    }
}

TEST(AIAnswerTrucoMemory, ThePersonsCloseCallsAreBelievedUpToTheLimitThenCalled) {
    // The person at seat 0 calls on seat 3 (bold: limit 2) in the first round of chosen hands;
    // seat 3 holds nothing strong, so only the memory can make it accept.
    struct Case {
        // Numbers of the hands in which the person calls. They must rise within a case, because
        // the loop below can only move forward.
        std::vector<int> hands;
        std::vector<int> answers;
        std::vector<int> memoryAfter;
    };
    // Two calls close together bring this temperament to its limit. With hands 4 and 5, the 4 is
    // remembered, and the 5 makes the player accept and empties the memory. Hands 4 and 8 lie too
    // far apart, so it runs and keeps only the 8. Hands 1 and 3 are still close enough, and after
    // that acceptance the 4 starts a new memory.
    const std::vector<Case> cases = {
        {{4, 5}, {RUN, ACCEPT}, {}},
        {{4, 8}, {RUN, RUN}, {8}},
        {{1, 3, 4}, {RUN, ACCEPT, RUN}, {4}},
    };
    for (const Case& c : cases) {
        Table table({2, 2, 2, 2});
        std::vector<int> answers;
        for (const int hand : c.hands) {
            while (table.game.Matches() < hand)
                table.game.ShufflingCardsRemote();
            // Open adds to Rounds, so without this the next call would fall in a second round and
            // not in the first round of a new hand.
            table.game.Rounds.clear();
            table.At(3).ClearHand();
            table.Open(0);
            ASSERT_EQ(table.Call(1), 3);
            table.Deal(3, {"C4", "H6", "S7"});
            answers.push_back(table.At(3).AnswerTruco(table.game));
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(table.At(3).HumanRequestTruco(), c.memoryAfter);
    }
}

TEST(AIAnswerTrucoMemory, OnlyThePersonsFirstCallOnAnOpponentIsRemembered) {
    struct Case {
        int caller;
        int valueBeingAnswered;
    };
    // A call by another seat, or a raise answered by the person's opponent.
    for (const Case c : {Case{2, 1}, Case{0, 3}}) {
        Table table({2, 2, 2, 2});
        // The caller leads an empty round and is therefore the seat due: seat 2 is answered by
        // seat 1, and seat 0 by seat 3.
        table.Open(c.caller);
        const int answerer = table.Call(c.valueBeingAnswered);
        table.Deal(answerer, {"C4", "H6", "S7"});
        table.At(answerer).AnswerTruco(table.game);
        EXPECT_TRUE(table.At(answerer).HumanRequestTruco().empty()) << c.caller;
    }
}

// ---- The hand of eleven --------------------------------------------------------------------

TEST(AIAnalyseHandEleven, CountsStrongCardsOfBothHandsByItsOwnLimit) {
    struct Case {
        int behave;
        std::vector<std::string> mine, partners;
        int expected;
    };
    // Two strong cards between the partners are enough to play. CA and D2 both count for
    // temperament 2 and neither does for 0, while C3 and a marked D5 count even for 0.
    const std::vector<Case> cases = {
        {2, {"CA", "H6", "S4"}, {"D2", "C7", "HQ"}, Player::HAND_ELEVEN_PLAY},
        {0, {"CA", "H6", "S4"}, {"D2", "C7", "HQ"}, Player::HAND_ELEVEN_RUN},
        // A 5 is trump under the turned D4: the partner's trump counts once it is marked.
        {0, {"C3", "H6", "S4"}, {"D5", "C7", "HQ"}, Player::HAND_ELEVEN_PLAY},
    };
    for (const Case& c : cases) {
        Table table({c.behave, c.behave, c.behave, c.behave});
        table.Deal(1, c.mine);
        table.Deal(3, c.partners);
        table.At(1).AnalyseHandEleven(table.game);
        EXPECT_EQ(table.At(1).AnswerHandEleven, c.expected) << c.behave;
    }
    // Shows that the analysis marks the partner's own cards and not copies: Deal left the D5
    // unmarked, and afterwards it has the 10 points of a trump.
    Table table({0, 0, 0, 0});
    table.Deal(1, {"C3"});
    table.Deal(3, {"D5"});
    table.At(1).AnalyseHandEleven(table.game);
    EXPECT_EQ(table.At(3).Hand()[0].Points(), 10);
}

// ---- Reading the match ---------------------------------------------------------------------

TEST(AIReadings, ScoresFirstRoundAndOwnCardOnTop) {
    Table table({0, 0, 0, 0});
    table.game.SetScores(3, 7);
    EXPECT_TRUE(table.At(0).IsMyTeamLosing(table.game));
    EXPECT_FALSE(table.At(1).IsMyTeamLosing(table.game));
    // Red leads 7 to 3 and still gets 4, so the number alone does not tell that a side is behind;
    // IsMyTeamLosing does.
    EXPECT_EQ(table.At(1).IsMyTeamLosingBy(table.game), 4);

    table.Open(1, {First::Red});
    EXPECT_TRUE(table.At(3).DidMyTeamWinTheFirstRound(table.game));
    EXPECT_FALSE(table.At(2).DidMyTeamWinTheFirstRound(table.game));
    // The second round is open but holds no card yet, so there is nothing to find.
    EXPECT_FALSE(table.At(1).RecoveryMyCardPlayed(table.game).has_value());

    table.Play({"C3", "H3"});  // seat 1's 3 is first among equals: it tops the round
    ASSERT_TRUE(table.At(1).RecoveryMyCardPlayed(table.game).has_value());
    EXPECT_EQ(table.At(1).RecoveryMyCardPlayed(table.game)->ToString(), "C3");
    // An equal card of its own counts as on top too.
    EXPECT_EQ(table.At(0).RecoveryMyCardPlayed(table.game)->ToString(), "H3");
    // Seat 2 has not played: the order from seat 1 is 1, 0, 3, 2, and only two cards are down.
    EXPECT_FALSE(table.At(2).RecoveryMyCardPlayed(table.game).has_value());
}

}  // namespace
}  // namespace truco
