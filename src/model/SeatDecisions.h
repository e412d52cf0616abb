#pragma once

#include "model/Card.h"

namespace truco {

class Truco;

// What the four seats decide when a match is driven without a screen: the computer players of
// the simulator, or random legal moves in the demo and the tests. MatchStepper asks for each
// decision when the rules make it due.
class SeatDecisions {
  public:
    virtual ~SeatDecisions() = default;

    // Shuffles the deck of a new hand; the full deck unless a driver deals otherwise.
    virtual void Shuffle(Truco& game);

    // Whether the seat in turn calls truco (asked only when a call is open to it).
    virtual bool WantsToCall(Truco& game, int seat) = 0;

    // The card the seat in turn plays, taken out of its hand by the player's own rules.
    virtual Card ChooseCard(Truco& game, int seat) = 0;

    // The answer of the seat that must answer the call: refuse, accept or raise.
    virtual int Answer(Truco& game, int seat) = 0;

    // Records the decision of one seat of the pair at 11 in its player (AnswerHandEleven).
    virtual void DecideHandEleven(Truco& game) = 0;
};

}  // namespace truco
