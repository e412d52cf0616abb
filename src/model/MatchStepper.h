#pragma once

#include "model/MatchObserver.h"
#include "model/SeatDecisions.h"

namespace truco {

class Truco;

// The one path by which a match moves through the rules: each Step takes the match from its
// status to the next one (shuffle, cut, deal, the end of the deal, the first round, the hand of
// eleven, a card or a call, an answer, the next round, scoring, the next hand), asking the
// seats for their decisions and telling the observer what happened. Only the rules it calls
// write the match's status.
//
// The simulator, the command-line demo and the randomized tests step a match to its end at
// once: their seats are always ready. The single-player table steps once a frame; its seats
// (the person's buttons and the computer players' thinking pauses) and its animations answer
// "not yet" through SeatDecisions::MayStep, and its reactions to each step are a
// MatchObserver. A match between people on several devices steps the same way with a third
// set of decisions: the local seat from the buttons, the remote seats from the moves the
// online session has received, "not yet" until a seat's move has arrived; the table's
// observer stays the same, and the session's own sending is one more observer.
class MatchStepper {
  public:
    MatchStepper(Truco& game, SeatDecisions& seats, MatchObserver* observer = nullptr);

    // Whether the match is in a status the stepper moves on from: not over and not paused.
    bool CanStep() const;

    // One step from the current status, unless the seats answer "not yet"; returns whether the
    // match moved. Throws GameException in a status it cannot move on from (see CanStep).
    bool Step();

    // Steps until the match reaches EndGame (for seats that are always ready).
    void PlayToEnd();

  private:
    void Shuffle();
    void Cut();
    void Distribute();
    void FinishDealing();
    void OpenHand();
    void DecideHandEleven();
    void PlayOrCall();
    void Answer();
    void EndHand();
    void NextHand();

    Truco& _game;
    SeatDecisions& _seats;
    MatchObserver _silent;
    MatchObserver& _observer;
};

}  // namespace truco
