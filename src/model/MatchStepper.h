#pragma once

#include "model/MatchObserver.h"
#include "model/SeatDecisions.h"

namespace truco {

class Truco;

// Drives a match through the rule steps of the table with no screen and no waiting: each Step
// takes the match from its status to the next one (deal, hand of eleven, a card or a call, an
// answer, scoring, the next hand), asking the seats for their decisions. The simulator, the
// command-line demo and the randomized tests all play their matches through it.
class MatchStepper {
  public:
    MatchStepper(Truco& game, SeatDecisions& seats, MatchObserver* observer = nullptr);

    // One step from the current status. Throws GameException in a status that needs a screen.
    void Step();

    // Steps until the match reaches EndGame.
    void PlayToEnd();

  private:
    void Deal();
    void DecideHandEleven();
    void PlayOrCall();
    void Answer();
    void EndHand();

    Truco& _game;
    SeatDecisions& _seats;
    MatchObserver _silent;
    MatchObserver& _observer;
};

}  // namespace truco
