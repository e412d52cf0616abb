/*
 * Tests the expert player in whole matches and in positions laid out by hand. In the match tests a
 * MatchStepper asks a SeatDecisions object for each decision, and a checking wrapper records the
 * first illegal one, which ends the match early. In the position tests a table is built card by
 * card up to one decision, and the expert is asked directly through a SeatView of that seat. A
 * separate test compares TrickRules with the table's own results, without the expert. The random
 * generator is shared, so each match is seeded before anything is dealt.
 */
#include "model/ExpertAI.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ExpertFixture.h"
#include "MatchFixture.h"
#include "model/AI.h"
#include "model/ExpertSeats.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "model/MatchStepper.h"
#include "model/Random.h"
#include "model/RandomMoves.h"
#include "model/SeatView.h"
#include "model/Seats.h"
#include "model/TrickRules.h"
#include "model/Truco.h"

namespace truco {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int MATCHES_PER_PAIRING = 25;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The test for __has_feature sits in its own nested #if because a preprocessor without that
// operator could not parse the call, even behind a defined() check on the same line. Sanitized
// builds run much slower, so they play 25 matches per pairing: 5 kinds of opponent times 2 colours
// gives 250 matches instead of 1500.
constexpr int MATCHES_PER_PAIRING = 25;
#else
constexpr int MATCHES_PER_PAIRING = 150;
#endif
#else
constexpr int MATCHES_PER_PAIRING = 150;
#endif

// Shares one parameter with the temperaments 0 to 2 and with -1, which picks the AI constructor
// that takes no temperament, so it must stay distinct from all of them.
constexpr int RANDOM_MOVES = -2;

// Checks every decision of the expert's seats before the match applies it: a card of the
// seat's own hand with its strength in the hand, an answer of the ladder, a call only when
// one is open to the seat.
class CheckedExpert : public SeatDecisions {
  public:
    // Keeps references only: the expert and the fault text must outlive this object, and the
    // caller reads the fault from its own string.
    CheckedExpert(ExpertSeats& expert, std::string& fault) : _expert(expert), _fault(fault) {}

    void Shuffle(Truco& game) override { _expert.Shuffle(game); }

    bool WantsToCall(Truco& game, int seat) override {
        const bool call = _expert.WantsToCall(game, seat);
        // The expert also relays decisions for seats it does not play; those pass through
        // unchecked, here and in the methods below.
        if (call && _expert.IsExpert(seat) && !game.CanCallTruco())
            Fail("called when no call was open");
        return call;
    }

    Card ChooseCard(Truco& game, int seat) override {
        const Card card = _expert.ChooseCard(game, seat);
        if (!_expert.IsExpert(seat))
            return card;
        bool held = false;
        // The copy is deliberate: IsTrump works on it, so the check leaves the player's hand as it
        // was. Points are compared after that call because a card in the hand may not yet carry
        // its strength as a trump, while the chosen card must.
        for (Card inHand : game.PlayerAtSeat(seat).Hand()) {
            inHand.IsTrump(game.TurnCard(), game.TypeDeckClean());
            held = held || (inHand.Id() == card.Id() && inHand.Points() == card.Points());
        }
        if (!held || card.Owner != seat || card.Hidden)
            Fail("played " + card.ToString() + ", which is not a card of its hand as it stands");
        return card;
    }

    int Answer(Truco& game, int seat) override {
        const int answer = _expert.Answer(game, seat);
        if (!_expert.IsExpert(seat))
            return answer;
        if (answer < Human::ANSWER_RUN || answer > Human::ANSWER_RAISE)
            Fail("answered " + std::to_string(answer));
        // ValueMatch holds the last accepted value, not the one being asked: while six is asked it
        // is 3. At 9 the pending call is therefore for twelve, the top of the ladder, and only
        // running or accepting is left.
        if (answer == Human::ANSWER_RAISE && game.ValueMatch >= 9)
            Fail("raised twelve");
        return answer;
    }

    void DecideHandEleven(Truco& game) override { _expert.DecideHandEleven(game); }

  private:
    void Fail(const std::string& what) {
        // Later faults may just follow from the first, so only the first is kept.
        if (_fault.empty())
            _fault = what;
    }

    ExpertSeats& _expert;
    std::string& _fault;
};

// Plays one match of the expert pair against a pair of bots of the given temperament (or
// random legal moves); returns the first fault, or an empty text.
std::string PlayExpertMatch(std::uint64_t seed, bool expertBlue, int others, bool cleanDeck) {
    // Comes before the match is created and dealt, so that a failing seed printed by a test
    // replays the same match.
    Random::Seed(seed);
    Truco game;
    for (int seat = 0; seat < Truco::PLAYERS; ++seat) {
        // Pair 0 is Blue, seats 0 and 2. With expertBlue false the comparison flips and seats 1
        // and 3 are the expert's, which must match the seat flags given to ExpertSeats below.
        const bool expert = (Seats::Pair(seat) == 0) == expertBlue;
        const std::string name = "P" + std::to_string(seat);
        // Tested first, since -2 would otherwise reach the last branch as a temperament. Seats
        // played by BotSeats need AI players, because it casts the player to AI& and the cast
        // throws for any other type.
        if (!expert && others == RANDOM_MOVES)
            game.Players.push_back(std::make_unique<Human>(name, seat));
        else if (expert || others == -1)
            game.Players.push_back(std::make_unique<AI>(name, seat));
        else
            game.Players.push_back(std::make_unique<AI>(name, seat, others));
    }
    game.Mode = GameMode::Single;

    testing::BotSeats bots(cleanDeck);
    struct LightRandomMoves : RandomMoves {
        explicit LightRandomMoves(bool clean) : clean(clean) {}
        void Shuffle(Truco& g) override { testing::LightShuffle(g, clean); }
        bool clean;
    } randomMoves(cleanDeck);
    // The two sources of moves are unrelated classes, so one arm is cast to the common base to
    // give the conditional a single type. Both objects are declared before the expert, which uses
    // them for the other pair during the whole match.
    SeatDecisions& otherSeats =
        others == RANDOM_MOVES ? static_cast<SeatDecisions&>(randomMoves) : bots;
    const bool b = expertBlue;
    // Fewer deals than at the table: which moves are legal does not depend on how many.
    ExpertSeats expert(seed * 7919, {b, !b, b, !b}, otherSeats, ExpertAI::Settings{12});
    std::string fault;
    CheckedExpert checked(expert, fault);
    MatchStepper stepper(game, checked);
    try {
        // The step limit turns a match that makes no progress into a reported failure instead of a
        // hang. A decision that fails the check is still handed to the match in that step; the
        // loop stops before the next one.
        for (int step = 0; step < 100000 && game.Status != Status::EndGame && fault.empty(); ++step)
            stepper.Step();
    } catch (const std::exception& e) {
        return std::string("the match refused a move: ") + e.what();
    }
    if (!fault.empty())
        return fault;
    return game.Status == Status::EndGame ? "" : "the match never ended";
}

// The search decides tricks and hands on plain numbers; over random matches it must agree with
// the rules of the table on every trick's winner, every leader and every hand's winner.
TEST(ExpertAI, TheOpenHandDecidesAsTheTableDoes) {
    int handsCompared = 0;
    int leadersCompared = 0;
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        Random::Seed(seed);
        Truco game;
        testing::SeatFourPeople(game);
        struct Moves : RandomMoves {
            Moves() : RandomMoves(Chances{5, 25, 50}) {}
            void Shuffle(Truco& g) override { testing::LightShuffle(g, false); }
        } moves;
        MatchStepper stepper(game, moves);
        while (game.Status != Status::EndGame) {
            stepper.Step();
            // Looks only at moments when there are tricks to judge: a round in play, or a hand
            // just finished. After a refused call the rounds are cleared, so such hands are not
            // compared.
            if (!game.HasRoundInPlay() && game.Status != Status::Finish)
                continue;
            std::vector<int> winners;
            for (const Round& round : game.Rounds) {
                // Only finished rounds count; the trick still being played has no winner to
                // compare yet.
                if (round.Status != Status::Finish)
                    break;
                std::vector<int> points;
                std::vector<int> seats;
                for (const Card& card : round.Cards()) {
                    // The two lists run in parallel and in play order: entry i of each describes
                    // the same card.
                    points.push_back(card.Points());
                    seats.push_back(card.Owner);
                }
                const int winner = TrickRules::TrickWinner(points, seats);
                ASSERT_EQ(winner == TrickRules::DRAWN, round.Draw) << "seed " << seed;
                if (winner != TrickRules::DRAWN) {
                    // The round's score tells only the winning pair, so the winning seat is
                    // reduced to its pair. A drawn trick has no pair to compare.
                    ASSERT_EQ(Seats::Pair(winner) == 0, round.BlueRoundScore == 1) << seed;
                }
                winners.push_back(winner);
            }
            const int handWinner = TrickRules::HandWinner(winners, game.WhoShuffle());
            if (game.Status == Status::Finish && !game.IsMatchOver()) {
                // HandWinner numbers the pairs from 0 and the table from 1, so a hand won by Red
                // is 1 here and 2 there. The dealer is passed because three drawn tricks go to the
                // dealer's pair: with dealer 1 that is Red.
                ASSERT_EQ(handWinner + 1, game.WhoTeamWinsCurrentHand()) << "seed " << seed;
                ++handsCompared;
            } else if (game.Status == Status::Playing && game.RoundInPlay().Cards().empty() &&
                       game.RoundInPlay().Status == Status::Starting) {
                // The table opens another round only while the hand is open, so the plain rules
                // must not have named a winner yet. Waiting for a round without cards makes
                // CurrentPlayer the leader rather than a later seat.
                ASSERT_EQ(handWinner, TrickRules::UNDECIDED) << "seed " << seed;
                ASSERT_EQ(TrickRules::NextLeader(winners, game.WhoShuffle()),
                          game.RoundInPlay().CurrentPlayer)
                    << "seed " << seed;
                ++leadersCompared;
            }
        }
    }
    // Guards against a test that passes because its conditions were hardly ever met.
    EXPECT_GT(handsCompared, 1000);
    EXPECT_GT(leadersCompared, 2000);
}

TEST(ExpertAI, MakesOnlyLegalMovesAgainstEveryKindOfOpponent) {
    for (const int others : {0, 1, 2, -1, RANDOM_MOVES}) {
        for (const bool expertBlue : {true, false}) {
            for (int match = 0; match < MATCHES_PER_PAIRING; ++match) {
                // Opponents -2 to 2 give bases 1000 to 5000, so pairings do not share seeds as
                // long as there are at most 1000 matches each. Both colours use the same seeds.
                // Every fourth match uses the clean deck: 37 of 150, or 6 of 25.
                const auto seed = static_cast<std::uint64_t>(1000 * (others + 3) + match);
                const std::string fault = PlayExpertMatch(seed, expertBlue, others, match % 4 == 3);
                ASSERT_EQ(fault, "") << "seed " << seed << ", opponents " << others
                                     << (expertBlue ? ", expert Blue" : ", expert Red");
            }
        }
    }
}

// Small positions, all with the 4 turned so that the 5s are trumps: the 5 of clubs (13), of
// hearts (12), of spades (11), of diamonds (10). Every seat is a person, so that a test plays
// every card; the expert decides for the seat in question on that seat's view.
using Hands = std::array<testing::HandTexts, 4>;

// The cases below fill this by position, so the order of the fields matters.
struct Position {
    Hands hands;
    int blue = 0;
    int red = 0;
    int value = 1;  // the hand's value once a call was accepted (IsTruco from 3 up)
    // Cards are listed in the order they are played, not by seat. The views do not own their text,
    // which suits the literals used here; a temporary string would leave them dangling.
    std::vector<std::vector<std::string_view>> rounds;  // whole rounds, then the trick in play
};

// Builds the table up to the decision under test. Play always acts for the seat whose turn it is,
// so a card listed out of order is looked for in the wrong hand and throws.
Truco Lay(const Position& position) {
    Truco game;
    testing::SeatFourPeople(game);
    game.SetScores(position.blue, position.red);
    testing::DealFixedHand(game, 0, position.hands, "D4");  // seat 3 leads the first round
    if (position.value > 1) {
        game.ValueMatch = position.value;
        game.IsTruco = true;
    }
    for (const auto& cards : position.rounds) {
        for (const std::string_view card : cards)
            testing::Play(game, card);
        // Four cards finish a round, which is then logged and followed by a new one. A shorter
        // last list leaves its round open, with the turn at the next seat: after three cards led
        // by seat 3, that is seat 0.
        if (game.RoundInPlay().Status == Status::Finish) {
            game.UpdateMatchLog();
            game.CreateRound();
        }
    }
    return game;
}

TEST(ExpertAI, PlaysTheCardsAStrongPlayerAlwaysPlays) {
    struct Case {
        const char* name;
        Position position;
        int seat;
        std::string expected;  // the card, or "no trump" for any card that is not one
    };
    // Turns run from seat 3 down to 0. In the first case C3 and H3 draw the first trick, so the
    // second decides the hand: seat 0 faces S2 holding SA and D3, and winning a hand worth 3 takes
    // Blue from 10 to 13. In the last two cases the partner's 13 cannot be beaten, so a trump
    // would be wasted.
    const Case cases[] = {
        {"the deciding trick after a drawn first: the 3 beats the 2 and wins the match",
         {{{{"H3", "SA", "D3"}, {"H6", "D6", "H7"}, {"C4", "C6", "C7"}, {"C3", "S2", "HK"}}},
          10,
          8,
          3,
          {{"C3", "C4", "H6", "H3"}, {"S2", "C6", "D6"}}},
         0,
         "D3"},
        {"the deciding trick: only the trump wins the hand and the match",
         {{{{"H3", "SK", "D5"}, {"H6", "D6", "H7"}, {"C4", "C6", "C7"}, {"C3", "S2", "HK"}}},
          10,
          8,
          3,
          {{"C3", "C4", "H6", "H3"}, {"S2", "C6", "D6"}}},
         0,
         "D5"},
        {"last to play, the partner's 5 of clubs holds the trick",
         {{{{"H5", "C4", "S6"}, {"H4", "SJ", "HJ"}, {"C5", "D7", "DA"}, {"S3", "DK", "DQ"}}},
          0,
          0,
          1,
          {{"S3", "C5", "H4"}}},
         0,
         "no trump"},
        {"third to play, the partner led the 5 of clubs",
         {{{{"H4", "SJ", "HJ"}, {"H5", "C4", "S6"}, {"S3", "D7", "DA"}, {"C5", "DK", "DQ"}}},
          0,
          0,
          1,
          {{"C5", "S3"}}},
         1,
         "no trump"},
    };
    for (const Case& c : cases) {
        Truco game = Lay(c.position);
        // Confirms that the laid cards really lead to the intended seat before the expert is
        // judged on it.
        ASSERT_EQ(game.RoundInPlay().CurrentPlayer, c.seat) << c.name;
        ExpertAI expert(42);
        const Card card = expert.ChooseCard(SeatView(game, c.seat));
        // The weakest trump, the 5 of diamonds, has 10 points, so anything below 10 is a plain
        // card.
        if (c.expected == "no trump")
            EXPECT_LT(card.Points(), 10) << c.name << ": played " << card.ToString();
        else
            EXPECT_EQ(card.ToString(), c.expected) << c.name;
    }
}

TEST(ExpertAI, AnswersCallsAsAStrongPlayerAlways) {
    struct Case {
        const char* name;
        Position position;
        std::vector<int> beforeAnswer;  // the call is made, then these answers
        int seat;
        bool refuses;
    };
    // Blue won the first trick with seat 2's 3; in the second, seat 2 led and seat 1 calls.
    const Hands twoHighestTrumps = {
        {{"S4", "C5", "H5"}, {"H7", "D2", "DA"}, {"S3", "D6", "SQ"}, {"SK", "S2", "H3"}}};
    // One trick each; seat 1 leads the third with the 5 of clubs, seat 0 calls and seat 3
    // raises to six: seat 0's K cannot win, nor can its partner's 3.
    const Hands lostLastTrick = {
        {{"H4", "H7", "SK"}, {"H6", "S2", "C5"}, {"S3", "C4", "D3"}, {"S4", "D6", "DA"}}};
    const std::vector<std::vector<std::string_view>> lastTrickRounds = {
        {"S4", "S3", "H6", "H4"}, {"C4", "S2", "H7", "D6"}, {"C5"}};
    // The last two cases differ only in Red's score. Running from the raise to six gives Red the 3
    // already accepted: from 4 that makes 7 and saves points, but from 10 it makes 13 and ends the
    // match, so running can gain nothing.
    const Case cases[] = {
        {"the two highest trumps and a trick won",
         {twoHighestTrumps, 0, 0, 1, {{"SK", "S3", "H7", "S4"}, {"D6"}}},
         {},
         0,
         false},
        {"the two highest trumps and a trick won, at 6 x 9",
         {twoHighestTrumps, 6, 9, 1, {{"SK", "S3", "H7", "S4"}, {"D6"}}},
         {},
         0,
         false},
        {"a raise in the last trick that cannot be won",
         {lostLastTrick, 5, 4, 1, lastTrickRounds},
         {Human::ANSWER_RAISE},
         0,
         true},
        {"the same raise when running would lose the match",
         {lostLastTrick, 5, 10, 1, lastTrickRounds},
         {Human::ANSWER_RAISE},
         0,
         false},
    };
    for (const Case& c : cases) {
        Truco game = Lay(c.position);
        // The seat whose turn it is makes the call. In the last two cases that is seat 0; seat 3
        // raises, and the question returns to seat 0.
        game.CallTruco();
        for (const int answer : c.beforeAnswer)
            game.AnswerCall(answer);
        ASSERT_EQ(game.RoundInPlay().WhoAnswer, c.seat) << c.name;
        ExpertAI expert(42);
        const int answer = expert.Answer(SeatView(game, c.seat));
        // Only running is told apart from the rest, so accepting and raising both count as not
        // refusing. The answer is then given to the match, which must take it as legal.
        EXPECT_EQ(answer == Human::ANSWER_RUN, c.refuses) << c.name << ": answered " << answer;
        EXPECT_NO_THROW(game.AnswerCall(answer)) << c.name;
    }
}

TEST(ExpertAI, TheSameSeedMakesTheSameDecisions) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        for (const bool expertBlue : {true, false})
            EXPECT_EQ(PlayExpertMatch(seed, expertBlue, -1, false), "") << seed;
    }
    Truco game;
    testing::SeatFourPeople(game);
    testing::DealFixedHand(
        game, 0, {{{"C4", "H7", "SA"}, {"D5", "CQ", "HK"}, {"S6", "DJ", "C3"}, {"H4", "SQ", "D2"}}},
        "D7");
    // Both experts get the same questions in the same order, so whatever state they carry between
    // decisions has to advance alike. No card is played, so the position stays fixed; repeating it
    // compares later decisions as well as the first.
    ExpertAI first(9);
    ExpertAI second(9);
    for (int decision = 0; decision < 5; ++decision) {
        const SeatView view(game, 3);
        EXPECT_EQ(first.ChooseCard(view).ToString(), second.ChooseCard(view).ToString());
        EXPECT_EQ(first.WantsToCall(view), second.WantsToCall(view));
    }
}

TEST(ExpertAI, PlaysOrRunsTheHandOfElevenOnBothHands) {
    struct Case {
        const char* name;
        Hands hands;
        int seat;
        int expected;
    };
    const Case cases[] = {
        {"the three highest trumps between the partners",
         {{{"C5", "H5", "C4"}, {"H6", "D6", "H7"}, {"S5", "C6", "C7"}, {"C3", "S2", "HK"}}},
         0,
         Player::HAND_ELEVEN_PLAY},
        {"nothing above a 7 between the partners",
         {{{"C4", "H6", "S4"}, {"H3", "S3", "C5"}, {"D6", "C6", "C7"}, {"D3", "S2", "H5"}}},
         2,
         Player::HAND_ELEVEN_RUN},
    };
    for (const Case& c : cases) {
        Truco game;
        testing::SeatFourPeople(game);
        // Only Blue stands at 11, so the decision belongs to seats 0 and 2, and each case asks one
        // of them.
        game.SetScores(11, 7);
        testing::DealFixedHand(game, 0, c.hands, "D4");
        ExpertAI expert(42);
        // In the first case the asked seat holds 13 and 12 and its partner 11. In the second
        // neither partner has a 5, while the opponents hold the trumps worth 13 and 12.
        EXPECT_EQ(expert.DecideHandEleven(SeatView(game, c.seat)), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace truco
