#pragma once

#include "model/Card.h"

namespace truco {

class Truco;

// What the four seats decide, asked by MatchStepper when the rules make each decision due: the
// computer players of the simulator and of the table, random legal moves in the demo and the
// tests, the person's buttons at the table.
//
// A driver that shows the match, or waits for people, answers "not yet" through MayStep: the
// stepper then leaves the match as it stands and asks again on its next Step.
class SeatDecisions {
  public:
    virtual ~SeatDecisions() = default;

    // Whether the match may take its next step now. The table says no while an animation or a
    // timed pause runs, or while the person has not chosen; a driver of remote seats says no
    // until the seat's move has arrived. Asked before every step, and again after a hand-of-
    // eleven decision, which the table shows before the rules take it. The table also brings
    // its screen up to date here while it waits.
    virtual bool MayStep(const Truco& /*game*/) { return true; }

    // Shuffles the deck of a new hand; the full deck unless a driver deals otherwise.
    virtual void Shuffle(Truco& game);
    // Cuts and deals the shuffled deck. A device that mirrors another's deal moves on without
    // a deck of its own.
    virtual void Cut(Truco& game);
    virtual void Distribute(Truco& game);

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
