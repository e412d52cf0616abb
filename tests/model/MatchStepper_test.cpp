/*
 * Plays whole matches of random legal moves through MatchStepper and checks that seats which hold
 * the stepper back do not change what happens in the match. PlayHeld seeds the random source,
 * drives one match through a HeldMoves gate and returns the lines its StepLog collected, so two
 * drives of one seed can be compared as text. HeldMoves also notes a decision asked while its gate
 * was shut, which catches a stepper that goes ahead without permission. The second test covers
 * when stepping is refused: a paused or ended match throws, and so does playing to the end with
 * seats that never become ready.
 */
#include "model/MatchStepper.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/GameException.h"
#include "model/MatchFixture.h"
#include "model/Random.h"
#include "model/RandomMoves.h"
#include "model/Round.h"
#include "model/Truco.h"

namespace truco {
namespace {

// Random legal moves behind a gate that says "not yet" on a fixed pattern of its calls, as a
// table with animations or a driver waiting for remote seats would; it records any decision
// asked while the gate was shut. The gate stays open right after a hand-of-eleven decision:
// shut there, it would show the decision first and let the next step decide the other seat.
class HeldMoves : public SeatDecisions {
  public:
    explicit HeldMoves(std::vector<bool> pattern) : _pattern(std::move(pattern)) {}

    bool MayStep(const Truco&) override {
        // The flag is read and cleared together, so the forced opening covers one call, and that
        // call uses up no entry of the pattern.
        if (std::exchange(_decidedEleven, false))
            return _open = true;
        // An empty pattern leaves the gate open; it is tested first because the modulo would
        // otherwise divide by zero. With {true, false, false} the calls get yes, no, no, yes and
        // so on.
        _open = _pattern.empty() || _pattern[_asked++ % _pattern.size()];
        return _open;
    }
    void Shuffle(Truco& game) override {
        Check("shuffle");
        _moves.Shuffle(game);
    }
    bool WantsToCall(Truco& game, int seat) override {
        Check("call");
        return _moves.WantsToCall(game, seat);
    }
    Card ChooseCard(Truco& game, int seat) override {
        Check("card");
        return _moves.ChooseCard(game, seat);
    }
    int Answer(Truco& game, int seat) override {
        Check("answer");
        return _moves.Answer(game, seat);
    }
    void DecideHandEleven(Truco& game) override {
        Check("hand of eleven");
        _moves.DecideHandEleven(game);
        _decidedEleven = true;
    }

    std::string fault;

  private:
    // Once a fault is stored later ones are dropped, so the text names the first decision asked
    // too early.
    void Check(const char* decision) {
        if (!_open && fault.empty())
            fault = std::string(decision) + " asked while the seats said not yet";
    }

    std::vector<bool> _pattern;
    std::size_t _asked = 0;
    bool _open = true;
    bool _decidedEleven = false;
    // Makes the real choices. The gate draws nothing from Random, so holding a step back does not
    // shift the sequence these moves are drawn from.
    RandomMoves _moves;
};

// What a match went through, step by step, for comparing two drives of the same seed.
class StepLog : public MatchObserver {
  public:
    void OnDealt(const Truco& game) override {
        Add("dealt " + game.TurnCard().ToString() + " " + std::to_string(game.WhoShuffle()));
    }
    void OnHandEleven(const Truco&, HandElevenOutcome outcome) override {
        Add("eleven " + std::to_string(static_cast<int>(outcome)));
    }
    void OnCall(const Truco&, int seat, int answering) override {
        Add("call " + std::to_string(seat) + " " + std::to_string(answering));
    }
    void OnAnswer(const Truco&, int seat, int answer, int value, CallOutcome outcome) override {
        Add("answer " + std::to_string(seat) + " " + std::to_string(answer) + " " +
            std::to_string(value) + " " + std::to_string(static_cast<int>(outcome)));
    }
    void OnCardPlayed(const Truco& game, const Card& card) override {
        // The hand size is read from the game during the event, so the log also fixes whether the
        // card has already left the hand when observers hear of it.
        Add("card " + card.ToString() + " " + std::to_string(card.Owner) + " left " +
            std::to_string(game.PlayerAtSeat(card.Owner).Hand().size()));
    }
    void OnRoundOver(const Truco&, const Round& round) override {
        Add("round " + std::to_string(round.Number()) + " " +
            std::to_string(static_cast<int>(round.Status)));
    }
    void OnHandOver(const Truco& game, int winner, int value) override {
        Add("hand " + std::to_string(winner) + " " + std::to_string(value) + " " +
            std::to_string(game.TeamBlue()) + "x" + std::to_string(game.TeamRed()));
    }
    void OnNextHand(const Truco& game) override {
        Add("next " + std::to_string(static_cast<int>(game.Status)));
    }

    std::vector<std::string> lines;

  private:
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

// Seeding comes before the match is built, so the whole match follows from the seed. The caller's
// fault text is overwritten each time and is empty after a good drive.
std::vector<std::string> PlayHeld(std::uint64_t seed, std::vector<bool> pattern,
                                  std::string& fault) {
    Random::Seed(seed);
    Truco game;
    testing::SeatFourPeople(game);
    HeldMoves seats(std::move(pattern));
    StepLog log;
    MatchStepper stepper(game, seats, &log);
    // A step that was held back uses up a turn of this loop too. The bound turns a match that
    // never ends into a fault instead of a hang.
    for (int step = 0; step < 200000 && game.Status != Status::EndGame; ++step)
        stepper.Step();
    fault = seats.fault;
    if (game.Status != Status::EndGame && fault.empty())
        fault = "the match did not end";
    return log.lines;
}

TEST(MatchStepper, SeatsThatSayNotYetPlayTheSameMatchAsSeatsAlwaysReady) {
    // Each pattern has at least one true; without one the match could not leave its starting
    // state.
    const std::vector<std::vector<bool>> patterns = {
        {false, true},
        {true, false, false},
        {false, false, false, true, true},
    };
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        std::string fault;
        const auto ready = PlayHeld(seed, {}, fault);
        ASSERT_TRUE(fault.empty()) << fault;
        for (const auto& pattern : patterns) {
            const auto held = PlayHeld(seed, pattern, fault);
            EXPECT_TRUE(fault.empty()) << "seed " << seed << ": " << fault;
            EXPECT_EQ(held, ready) << "seed " << seed;
        }
    }
}

TEST(MatchStepper, APausedOrEndedMatchIsNotSteppedAndSeatsNeverReadyAreAFault) {
    Random::Seed(3);
    Truco game;
    testing::SeatFourPeople(game);
    RandomMoves moves;
    MatchStepper stepper(game, moves);
    ASSERT_TRUE(stepper.CanStep());
    EXPECT_TRUE(stepper.Step());
    EXPECT_EQ(game.Status, Status::Shuffling);

    game.Pause();
    EXPECT_EQ(game.Status, Status::Paused);
    EXPECT_FALSE(stepper.CanStep());
    EXPECT_THROW(stepper.Step(), GameException);
    game.Resume();
    EXPECT_EQ(game.Status, Status::Shuffling) << "the pause returns where the match stood";

    stepper.PlayToEnd();
    EXPECT_FALSE(stepper.CanStep());
    EXPECT_THROW(stepper.Step(), GameException);

    Truco waiting;
    testing::SeatFourPeople(waiting);
    HeldMoves never({false});
    MatchStepper held(waiting, never);
    // A single step reports seats that are not ready by returning false, while PlayToEnd below
    // throws for the same seats.
    EXPECT_FALSE(held.Step());
    EXPECT_EQ(waiting.Status, Status::Starting) << "not yet leaves the match as it stands";
    EXPECT_THROW(held.PlayToEnd(), GameException);
}

}  // namespace
}  // namespace truco
