#pragma once

#include "model/CallOutcome.h"
#include "model/Card.h"
#include "model/HandElevenOutcome.h"

namespace truco {

class Round;
class Truco;

// Told of every step of a match that MatchStepper drives: logs, statistics and checks, and the
// table, which shows each step and starts the pauses that let the person follow it. Every call
// does nothing unless overridden.
class MatchObserver {
  public:
    virtual ~MatchObserver() = default;

    // The deck of a new hand was shuffled (Shuffling), cut (Cutting), dealt (Distributing).
    virtual void OnShuffled(const Truco& /*game*/) {}
    virtual void OnCut(const Truco& /*game*/) {}
    virtual void OnDistributed(const Truco& /*game*/) {}
    // The hand was dealt and its first round opened (the status is Analysing for a hand of eleven).
    virtual void OnDealt(const Truco& /*game*/) {}
    virtual void OnHandEleven(const Truco& /*game*/, HandElevenOutcome /*outcome*/) {}
    virtual void OnCall(const Truco& /*game*/, int /*seat*/, int /*answeringSeat*/) {}
    virtual void OnAnswer(const Truco& /*game*/, int /*seat*/, int /*answer*/,
                          int /*valueAnswered*/, CallOutcome /*outcome*/) {}
    // The card is on the round (and out of its owner's hand).
    virtual void OnCardPlayed(const Truco& /*game*/, const Card& /*card*/) {}
    // The card just played completed the round; the next one opens on a later step.
    virtual void OnRoundOver(const Truco& /*game*/, const Round& /*round*/) {}
    // The hand was scored; winningPair is 1 Blue, 2 Red, 0 when the match was already decided.
    virtual void OnHandOver(const Truco& /*game*/, int /*winningPair*/, int /*value*/) {}
    // The table was cleared between hands: the next step deals again.
    virtual void OnNextHand(const Truco& /*game*/) {}
};

}  // namespace truco
