/*
 * Advances a match one status at a time. Step checks that the status can move on, then that the
 * seats are ready, and runs the action for that status; the action gets what decisions it needs
 * from the seats, applies them through the game's rules and reports to the observer where there is
 * something to tell. Values the rules may change are read before the rules run, so the observer
 * hears what the step started from.
 */
#include "model/MatchStepper.h"

#include <string>

#include "model/GameException.h"
#include "model/Round.h"
#include "model/Truco.h"

namespace truco {

// The default lets the game do the work at once; Cut and Distribute below follow the same pattern,
// and decisions that need more override them.
void SeatDecisions::Shuffle(Truco& game) {
    game.ShufflingCards();
}

void SeatDecisions::Cut(Truco& game) {
    game.CuttingCards();
}

void SeatDecisions::Distribute(Truco& game) {
    game.DistributeCards();
}

// Without an observer the reports go to the stepper's own _silent, whose methods do nothing, so no
// step needs a null test.
MatchStepper::MatchStepper(Truco& game, SeatDecisions& seats, MatchObserver* observer)
    : _game(game), _seats(seats), _observer(observer ? *observer : _silent) {}

void MatchStepper::PlayToEnd() {
    while (_game.Status != Status::EndGame) {
        // Nothing else runs between these steps, so a "not yet" could repeat forever; it is raised
        // as an error instead. A match that stops in Paused or EndGameByTime makes Step itself
        // throw.
        if (!Step())
            throw GameException("The seats of a match played to its end must always be ready.");
    }
}

bool MatchStepper::CanStep() const {
    switch (_game.Status) {
        case Status::Starting:
        case Status::Shuffling:
        case Status::Cutting:
        case Status::Distributing:
        case Status::StartingRound:
        case Status::Analysing:
        case Status::Playing:
        case Status::Answering:
        case Status::Finish:
        case Status::Waiting:
            return true;
        case Status::Paused:
        case Status::EndGame:
        case Status::EndGameByTime:
            break;
    }
    return false;
}

bool MatchStepper::Step() {
    if (!CanStep()) {
        throw GameException("A match cannot go on from status " +
                            std::to_string(static_cast<int>(_game.Status)));
    }
    // Asked only after the status check, so a finished match throws even when the seats are not
    // ready.
    if (!_seats.MayStep(_game))
        return false;
    switch (_game.Status) {
        case Status::Starting:
            Shuffle();
            break;
        case Status::Shuffling:
            Cut();
            break;
        case Status::Cutting:
            Distribute();
            break;
        case Status::Distributing:
            FinishDealing();
            break;
        case Status::StartingRound:
            OpenHand();
            break;
        case Status::Analysing:
            DecideHandEleven();
            break;
        case Status::Playing:
            PlayOrCall();
            break;
        case Status::Answering:
            Answer();
            break;
        case Status::Finish:
            EndHand();
            break;
        case Status::Waiting:
            NextHand();
            break;
        default:
            break;
    }
    return true;
}

void MatchStepper::Shuffle() {
    _seats.Shuffle(_game);
    _observer.OnShuffled(_game);
}

void MatchStepper::Cut() {
    _seats.Cut(_game);
    _observer.OnCut(_game);
}

void MatchStepper::Distribute() {
    _seats.Distribute(_game);
    _observer.OnDistributed(_game);
}

void MatchStepper::FinishDealing() {
    _game.FinishDealing();
}

void MatchStepper::OpenHand() {
    _game.OpenHand();
    _observer.OnDealt(_game);
}

void MatchStepper::DecideHandEleven() {
    // After a "not yet" the rules have not run, so a later step comes back here and asks again;
    // ExpertSeats passes over its seats that have already decided.
    _seats.DecideHandEleven(_game);
    // The table shows a decision for a while before the rules take it.
    if (!_seats.MayStep(_game))
        return;
    _observer.OnHandEleven(_game, _game.DecideHandEleven());
}

void MatchStepper::PlayOrCall() {
    Round& round = _game.RoundInPlay();
    // Opening the next round takes a whole step, which leaves the finished one in play until then
    // for the observer to show.
    if (round.Status == Status::Finish) {
        _game.CreateRound();
        return;
    }
    const int seat = round.CurrentPlayer;
    // The rules come first, because a seat may be asked only when it may call. A call uses up the
    // step, and no card is played in it.
    if (_game.CanCallTruco() && _seats.WantsToCall(_game, seat)) {
        const int answering = _game.CallTruco();
        _observer.OnCall(_game, seat, answering);
        return;
    }
    const Card card = _seats.ChooseCard(_game, seat);
    round.ReceiveCards(card, _game);
    _observer.OnCardPlayed(_game, card);
    if (round.Status == Status::Finish) {
        // The log is brought up to date first, so an observer told of the round's end can read it
        // there.
        _game.UpdateMatchLog();
        _observer.OnRoundOver(_game, round);
    }
}

void MatchStepper::Answer() {
    const int seat = _game.RoundInPlay().WhoAnswer;
    // Kept from before AnswerCall, so the observer gets the value that was answered, not one the
    // answer led to.
    const int value = _game.ValueMatch;
    const int answer = _seats.Answer(_game, seat);
    const CallOutcome outcome = _game.AnswerCall(answer);
    _observer.OnAnswer(_game, seat, answer, value, outcome);
}

void MatchStepper::EndHand() {
    // Value and winner are taken before FinishHand scores the hand and may change what they are
    // read from.
    const int value = _game.ValueMatch;
    const int winner = _game.IsMatchOver() ? 0 : _game.WhoTeamWinsCurrentHand();
    _game.FinishHand();
    _observer.OnHandOver(_game, winner, value);
}

void MatchStepper::NextHand() {
    _game.NextHand();
    _observer.OnNextHand(_game);
}

}  // namespace truco
