#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace truco::load {

class LatencyHistogram;

// The moves of one match as its four devices live them, to time each one from the moment its
// seat made it to the moment each of the three other devices applied it. Every device applies
// the same moves in the same order, so a move is known everywhere by its hand and its place in
// the hand. Used by the one thread that runs the match's four devices.
class MoveLog {
  public:
    using Clock = std::chrono::steady_clock;
    enum class Kind { Card, Call, Answer };

    // The seat's own device handed a move to its driver.
    void Decided(int seat, Clock::time_point when) { _lastDecision[seat] = when; }
    // The device at deviceSeat applied the move numbered `place` of the hand, made by moverSeat.
    void Applied(int deviceSeat, int hand, int place, int moverSeat, Kind kind,
                 Clock::time_point when);

    struct Figures {
        std::uint64_t moves = 0;   // made within the window and timed
        std::uint64_t unseen = 0;  // made within the window, not applied everywhere by the end
    };
    // Adds the moves made within [from, to): the delay of each other device's applying it, by
    // kind, and the time the mover's device took to have it stored.
    Figures Collect(Clock::time_point from, Clock::time_point to, LatencyHistogram& cards,
                    LatencyHistogram& calls, LatencyHistogram& stored) const;

  private:
    struct Move {
        Kind kind = Kind::Card;
        int mover = -1;
        std::optional<Clock::time_point> decided;
        std::optional<Clock::time_point> stored;
        std::vector<Clock::time_point> seen;
    };

    std::map<int, Clock::time_point> _lastDecision;
    std::map<std::pair<int, int>, Move> _moves;
};

}  // namespace truco::load
