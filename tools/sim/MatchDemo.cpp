/*
 * Plays a match of random moves and prints it as it happens. MatchDemo seats four players in a
 * Truco and gives it to MatchStepper with a RandomMoves, which decides for all seats, and a
 * MatchPrinter, which is called back on each event. The printer stores only the output stream and
 * reads scores from the game when it needs them.
 */
#include "MatchDemo.h"

#include <memory>
#include <string>

#include "model/Human.h"
#include "model/MatchStepper.h"
#include "model/Random.h"
#include "model/RandomMoves.h"
#include "model/Round.h"
#include "model/Seats.h"
#include "model/Truco.h"

namespace truco::sim {
namespace {

std::string Seat(int seat) {
    return "seat " + std::to_string(seat) + (Seats::Pair(seat) == 0 ? " (Blue)" : " (Red)");
}

// An answer that is neither an acceptance nor a raise is printed as running.
const char* AnswerName(int answer) {
    switch (answer) {
        case Human::ANSWER_ACCEPT:
            return "accepts";
        case Human::ANSWER_RAISE:
            return "raises";
        default:
            return "runs";
    }
}

// Changes only the shuffle. The card, call and answer choices are inherited, so both decks are
// played by the same random rules.
class CleanDeckMoves : public RandomMoves {
  public:
    void Shuffle(Truco& game) override { game.ShufflingCardsCleanDeck(); }
};

// Prints each hand, trick, call and score of the match for reading.
class MatchPrinter : public MatchObserver {
  public:
    explicit MatchPrinter(std::ostream& out) : _out(out) {}

    void OnDealt(const Truco& game) override {
        _out << "\nHand " << game.Matches() << ": dealer " << Seat(game.WhoShuffle())
             << ", turned card " << game.TurnCard().ToString() << "\n";
        for (const auto& player : game.Players) {
            _out << "  " << Seat(player->PositionTable) << ":";
            for (const std::string& text : player->HandToString())
                _out << ' ' << text;
            _out << "\n";
        }
        if (game.IsHandEleven())
            _out << "  Hand of eleven\n";
        else if (game.IsHandIron())
            _out << "  Hand of iron\n";
    }

    // A Pending outcome prints nothing, since the pair has not settled yet.
    void OnHandEleven(const Truco& game, HandElevenOutcome outcome) override {
        if (outcome == HandElevenOutcome::Play)
            _out << "  The pair at eleven plays the hand\n";
        if (outcome == HandElevenOutcome::Run)
            ShowScore(game, "the hand of eleven was refused");
    }

    void OnCall(const Truco&, int seat, int answeringSeat) override {
        _out << "  " << Seat(seat) << " calls truco; " << Seat(answeringSeat) << " answers\n";
    }

    void OnAnswer(const Truco& game, int seat, int answer, int valueAnswered,
                  CallOutcome outcome) override {
        _out << "  " << Seat(seat) << ' ' << AnswerName(answer) << " at " << valueAnswered << "\n";
        // The score is shown only for a final refusal; a player who runs while the partner may
        // still answer gets just the line above.
        if (outcome == CallOutcome::Refused)
            ShowScore(game, "the call was refused");
    }

    void OnRoundOver(const Truco&, const Round& round) override {
        // Winner is called on a copy because the observer receives the round as const.
        Round finished = round;
        const int winner = finished.Winner();
        _out << "  " << finished.ToString() << "-> "
             << (winner == Round::NO_WINNER ? "drawn" : "won by " + Seat(winner)) << "\n";
    }

    void OnHandOver(const Truco& game, int winningPair, int value) override {
        // With winningPair 0 nobody won the hand, so only the score is printed.
        if (winningPair != 0)
            _out << "  " << (winningPair == 1 ? "Blue" : "Red") << " wins the hand worth " << value
                 << "\n";
        ShowScore(game, "hand over");
    }

  private:
    void ShowScore(const Truco& game, const char* why) {
        _out << "  Score (" << why << "): Blue " << game.TeamBlue() << " x Red " << game.TeamRed()
             << "\n";
    }

    std::ostream& _out;
};

}  // namespace

int MatchDemo(std::ostream& out, std::optional<std::uint64_t> seed, bool cleanDeck) {
    if (seed)
        Random::Seed(*seed);
    // Made after the seeding, because making the game already draws the first dealer.
    Truco game;
    // Added in seat order. These players hold the cards but decide nothing, as the moves come from
    // the RandomMoves below.
    for (int seat = 0; seat < Truco::PLAYERS; ++seat)
        game.Players.push_back(std::make_unique<Human>("P" + std::to_string(seat), seat));
    game.Mode = GameMode::Single;

    RandomMoves fullDeck;
    CleanDeckMoves cleanDeckMoves;
    MatchPrinter printer(out);
    // The conditional gives a RandomMoves reference, not a copy, so the clean deck's own Shuffle
    // is still the one called. The stepper works with these local objects, so they are declared
    // before it.
    MatchStepper stepper(game, cleanDeck ? cleanDeckMoves : fullDeck, &printer);
    stepper.PlayToEnd();
    out << "Match over after " << game.Matches() << " hands: Blue " << game.TeamBlue() << " x Red "
        << game.TeamRed() << " - " << (game.PlayerTeamWinnerGame() ? "Blue" : "Red") << " wins\n";
    return 0;
}

}  // namespace truco::sim
