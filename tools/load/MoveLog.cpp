/*
 * Joins what the four devices report about each move into one record keyed by hand and place, then
 * turns the complete records into delays. Reports may arrive in any order among the devices.
 */
#include "MoveLog.h"

#include "LatencyHistogram.h"

namespace truco::load {

void MoveLog::Applied(int deviceSeat, int hand, int place, int moverSeat, Kind kind,
                      Clock::time_point when) {
    Move& move = _moves[{hand, place}];
    move.kind = kind;
    move.mover = moverSeat;
    if (deviceSeat != moverSeat) {
        move.seen.push_back(when);
        return;
    }
    // Takes the seat's latest decision, so Decided must come before this call and no later
    // decision of that seat in between.
    move.stored = when;
    if (const auto decided = _lastDecision.find(moverSeat); decided != _lastDecision.end())
        move.decided = decided->second;
}

MoveLog::Figures MoveLog::Collect(Clock::time_point from, Clock::time_point to,
                                  LatencyHistogram& cards, LatencyHistogram& calls,
                                  LatencyHistogram& stored) const {
    constexpr int OTHER_DEVICES = 3;
    Figures figures;
    for (const auto& [key, move] : _moves) {
        if (!move.decided || *move.decided < from || *move.decided >= to)
            continue;
        if (move.seen.size() < OTHER_DEVICES) {
            ++figures.unseen;
            continue;
        }
        ++figures.moves;
        LatencyHistogram& delays = move.kind == Kind::Card ? cards : calls;
        // Each move adds three samples; status 200 keeps them out of Failures.
        for (const auto seen : move.seen)
            delays.Add(seen - *move.decided, 200);
        if (move.stored)
            stored.Add(*move.stored - *move.decided, 200);
    }
    return figures;
}

}  // namespace truco::load
