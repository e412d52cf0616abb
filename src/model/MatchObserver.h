#pragma once

#include "model/CallOutcome.h"
#include "model/Card.h"
#include "model/HandElevenOutcome.h"

namespace truco {

class Round;
class Truco;

// Told of every step of a match that MatchStepper drives, for logs, statistics and checks.
// Every call does nothing unless overridden.
class MatchObserver {
  public:
    virtual ~MatchObserver() = default;

    // The hand was dealt and its first round opened (the status is Analysing for a hand of eleven).
    virtual void OnDealt(const Truco& /*game*/) {}
    virtual void OnHandEleven(const Truco& /*game*/, HandElevenOutcome /*outcome*/) {}
    virtual void OnCall(const Truco& /*game*/, int /*seat*/, int /*answeringSeat*/) {}
    virtual void OnAnswer(const Truco& /*game*/, int /*seat*/, int /*answer*/,
                          int /*valueAnswered*/, CallOutcome /*outcome*/) {}
    virtual void OnCardPlayed(const Truco& /*game*/, const Card& /*card*/) {}
    // A round has all its cards; the next one opens right after.
    virtual void OnRoundOver(const Truco& /*game*/, const Round& /*round*/) {}
    // The hand was scored; winningPair is 1 Blue, 2 Red, 0 when the match was already decided.
    virtual void OnHandOver(const Truco& /*game*/, int /*winningPair*/, int /*value*/) {}
};

}  // namespace truco
