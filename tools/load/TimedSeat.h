#pragma once

#include <chrono>
#include <functional>

#include "model/SeatDecisions.h"

namespace truco::load {

// The device's own seat as the computer plays it, telling when each move is made: a call, a
// card or an answer is decided the moment it is handed to the match driver, which writes it
// at once.
class TimedSeat final : public SeatDecisions {
  public:
    using Decided = std::function<void(std::chrono::steady_clock::time_point)>;

    TimedSeat(SeatDecisions& inner, Decided decided)
        : _inner(inner), _decided(std::move(decided)) {}

    bool MayStep(const Truco& game) override { return _inner.MayStep(game); }
    bool WantsToCall(Truco& game, int seat) override {
        const bool calls = _inner.WantsToCall(game, seat);
        if (calls)
            _decided(std::chrono::steady_clock::now());
        return calls;
    }
    Card ChooseCard(Truco& game, int seat) override {
        Card card = _inner.ChooseCard(game, seat);
        _decided(std::chrono::steady_clock::now());
        return card;
    }
    int Answer(Truco& game, int seat) override {
        const int answer = _inner.Answer(game, seat);
        _decided(std::chrono::steady_clock::now());
        return answer;
    }
    void DecideHandEleven(Truco& game) override { _inner.DecideHandEleven(game); }

  private:
    SeatDecisions& _inner;
    Decided _decided;
};

}  // namespace truco::load
