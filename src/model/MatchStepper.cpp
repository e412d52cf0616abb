#include "model/MatchStepper.h"

#include <string>

#include "model/GameException.h"
#include "model/Round.h"
#include "model/Truco.h"

namespace truco {

void SeatDecisions::Shuffle(Truco& game) {
    game.ShufflingCards();
}

MatchStepper::MatchStepper(Truco& game, SeatDecisions& seats, MatchObserver* observer)
    : _game(game), _seats(seats), _observer(observer ? *observer : _silent) {}

void MatchStepper::PlayToEnd() {
    while (_game.Status != Status::EndGame)
        Step();
}

void MatchStepper::Step() {
    switch (_game.Status) {
        case Status::Starting:
            Deal();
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
            _game.NextHand();
            break;
        default:
            throw GameException("A match without a screen cannot go on from status " +
                                std::to_string(static_cast<int>(_game.Status)));
    }
}

void MatchStepper::Deal() {
    _seats.Shuffle(_game);
    _game.CuttingCards();
    _game.DistributeCards();
    _game.Status = Status::StartingRound;
    _game.CreateRound();
    if (_game.IsHandEleven())
        _game.Status = Status::Analysing;
    _observer.OnDealt(_game);
}

void MatchStepper::DecideHandEleven() {
    _seats.DecideHandEleven(_game);
    _observer.OnHandEleven(_game, _game.DecideHandEleven());
}

void MatchStepper::PlayOrCall() {
    Round& round = _game.RoundInPlay();
    if (round.Status == Status::Finish) {
        _game.UpdateMatchLog();
        _observer.OnRoundOver(_game, round);
        _game.CreateRound();
        return;
    }
    const int seat = round.CurrentPlayer;
    if (_game.CanCallTruco() && _seats.WantsToCall(_game, seat)) {
        const int answering = _game.CallTruco();
        _observer.OnCall(_game, seat, answering);
        return;
    }
    const Card card = _seats.ChooseCard(_game, seat);
    _observer.OnCardPlayed(_game, card);
    round.ReceiveCards(card, _game);
}

void MatchStepper::Answer() {
    const int seat = _game.RoundInPlay().WhoAnswer;
    const int value = _game.ValueMatch;
    const int answer = _seats.Answer(_game, seat);
    const CallOutcome outcome = _game.AnswerCall(answer);
    _observer.OnAnswer(_game, seat, answer, value, outcome);
}

void MatchStepper::EndHand() {
    const int value = _game.ValueMatch;
    const int winner = _game.IsMatchOver() ? 0 : _game.WhoTeamWinsCurrentHand();
    _game.FinishHand();
    _observer.OnHandOver(_game, winner, value);
}

}  // namespace truco
