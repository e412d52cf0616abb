/*
 * Plays the device's own seat with the computer player's judgement. Each decision first copies the
 * hand of the first player, then asks the computer inside a try block. A result that is missing,
 * illegal or thrown away by an exception is replaced by a random choice.
 */
#include "controller/AutoplaySeat.h"

#include <exception>

#include "model/GameException.h"
#include "model/Human.h"
#include "model/Random.h"
#include "model/Stake.h"
#include "model/Truco.h"

namespace truco {

AutoplaySeat::AutoplaySeat(int seat, const std::string& name) : _computer(name, seat) {}

// Clearing first keeps cards already played from staying in the computer's copy, which is rebuilt
// for each decision.
void AutoplaySeat::TakeTheHand(const Truco& game) {
    _computer.ClearHand();
    for (const Card& card : game.Players.front()->Hand())
        _computer.ReceiveCard(card);
}

bool AutoplaySeat::WantsToCall(Truco& game, int seat) {
    TakeTheHand(game);
    try {
        return _computer.RequestTruco(game);
    } catch (const std::exception&) {
        return _fallback.WantsToCall(game, seat);
    }
}

Card AutoplaySeat::ChooseCard(Truco& game, int seat) {
    TakeTheHand(game);
    Human& me = game.LocalHuman();
    try {
        const auto chosen = _computer.PlayCard(game);
        if (chosen) {
            const std::string text = chosen->ToString();
            // The person's own PlayCard gets the first character of the card's text and the rest
            // as two arguments; if it throws, the fallback below chooses.
            Card card = me.PlayCard(text.substr(0, 1), text.substr(1), game);
            // In the first round a card the computer chose to hide is played open.
            if (chosen->Hidden && game.CurrentRound > 1)
                card.Hide();
            return card;
        }
    } catch (const std::exception&) {
        // The computer's card is not one the rules let the person play now.
    }
    return _fallback.ChooseCard(game, seat);
}

int AutoplaySeat::Answer(Truco& game, int seat) {
    TakeTheHand(game);
    try {
        const int answer = _computer.AnswerTruco(game);
        const bool legal = answer == Human::ANSWER_RUN || answer == Human::ANSWER_ACCEPT ||
                           (answer == Human::ANSWER_RAISE && Stake::CanRaise(game.ValueMatch));
        if (legal)
            return answer;
    } catch (const std::exception&) {
    }
    return _fallback.Answer(game, seat);
}

void AutoplaySeat::DecideHandEleven(Truco& game) {
    TakeTheHand(game);
    Human& me = game.LocalHuman();
    try {
        // Resetting first keeps an earlier hand's decision from passing for this one.
        _computer.AnswerHandEleven = Player::HAND_ELEVEN_UNDECIDED;
        _computer.AnalyseHandEleven(game);
        if (_computer.AnswerHandEleven == Player::HAND_ELEVEN_PLAY ||
            _computer.AnswerHandEleven == Player::HAND_ELEVEN_RUN) {
            me.AnswerHandEleven = _computer.AnswerHandEleven;
            return;
        }
    } catch (const std::exception&) {
    }
    me.AnswerHandEleven = Random::Percent(50) ? Player::HAND_ELEVEN_PLAY : Player::HAND_ELEVEN_RUN;
}

}  // namespace truco
