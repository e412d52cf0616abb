#pragma once

#include <optional>
#include <ostream>

#include "MatchSetup.h"
#include "MatchStats.h"
#include "model/AI.h"
#include "model/Truco.h"

namespace truco::sim {

// One match of four computer players, driven through the same rule steps as the single-play
// table (deal, hand of eleven, turns, calls and answers, scoring) with no screen and no waits.
// A GameException from the rules or a player leaves Play() as it is: in a bots-only match it
// is a fault of the engine or of the computer player.
class BotMatch {
  public:
    // A match that runs away without end is stopped after this many hands.
    static constexpr int MAX_HANDS = 400;

    // `log`, when given, receives the hands, calls and tricks for reading.
    explicit BotMatch(const MatchSetup& setup, std::ostream* log = nullptr);

    MatchStats Play();

  private:
    void Step();
    void Deal();
    void DecideHandEleven();
    void Turn();
    void Answer();
    void EndHand();

    AI& AtSeat(int seat);
    void LogDeal();
    void LogRound(const Round& round);

    MatchSetup _setup;
    std::ostream* _log;
    std::optional<Truco> _game;
    MatchStats _stats;
};

}  // namespace truco::sim
