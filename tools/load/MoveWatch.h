#pragma once

#include "MoveLog.h"
#include "model/MatchObserver.h"
#include "model/Truco.h"

namespace truco::load {

// Watches one device's match and tells the match's log of every move the device applies,
// numbered in the order of the hand.
class MoveWatch final : public MatchObserver {
  public:
    MoveWatch(MoveLog& log, int deviceSeat) : _log(log), _seat(deviceSeat) {}

    void OnShuffled(const Truco& /*game*/) override { _place = 0; }
    void OnCall(const Truco& game, int seat, int /*answeringSeat*/) override {
        Applied(game, seat, MoveLog::Kind::Call);
    }
    void OnAnswer(const Truco& game, int seat, int /*answer*/, int /*valueAnswered*/,
                  CallOutcome /*outcome*/) override {
        Applied(game, seat, MoveLog::Kind::Answer);
    }
    void OnCardPlayed(const Truco& game, const Card& card) override {
        Applied(game, card.Owner, MoveLog::Kind::Card);
    }

  private:
    void Applied(const Truco& game, int mover, MoveLog::Kind kind) {
        _log.Applied(_seat, game.Matches(), _place++, mover, kind, MoveLog::Clock::now());
    }

    MoveLog& _log;
    int _seat;
    int _place = 0;
};

}  // namespace truco::load
