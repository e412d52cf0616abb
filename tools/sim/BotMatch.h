#pragma once

#include <optional>
#include <ostream>

#include "MatchSetup.h"
#include "MatchStats.h"
#include "model/AI.h"
#include "model/ExpertAI.h"
#include "model/MatchObserver.h"
#include "model/RandomMoves.h"
#include "model/SeatDecisions.h"
#include "model/Truco.h"

namespace truco::sim {

// One match of four computer players (the table's bots, the expert, or random legal moves), driven
// through the same rule steps as the single-play table (deal, hand of eleven, turns, calls and
// answers, scoring) with no screen and no waits. A GameException from the rules or a player leaves
// Play() as it is: in a bots-only match it is a fault of the engine or of the computer player.
class BotMatch : private SeatDecisions, private MatchObserver {
  public:
    // A match that runs away without end is stopped after this many hands.
    static constexpr int MAX_HANDS = 400;

    // `log`, when given, receives the hands, calls and tricks for reading.
    explicit BotMatch(const MatchSetup& setup, std::ostream* log = nullptr);

    MatchStats Play();

  private:
    // The seats' decisions, made by the computer players.
    void Shuffle(Truco& game) override;
    bool WantsToCall(Truco& game, int seat) override;
    Card ChooseCard(Truco& game, int seat) override;
    int Answer(Truco& game, int seat) override;
    void DecideHandEleven(Truco& game) override;

    // The statistics and the log.
    void OnDealt(const Truco& game) override;
    void OnHandEleven(const Truco& game, HandElevenOutcome outcome) override;
    void OnCall(const Truco& game, int seat, int answeringSeat) override;
    void OnAnswer(const Truco& game, int seat, int answer, int valueAnswered,
                  CallOutcome outcome) override;
    void OnCardPlayed(const Truco& game, const Card& card) override;
    void OnRoundOver(const Truco& game, const Round& round) override;
    void OnHandOver(const Truco& game, int winningPair, int value) override;

    // Each player's decisions are asked where its seat's kind says.
    int PlayerKindAt(int seat) const;
    void SeatPlayers();
    AI& AtSeat(int seat);
    void LogDeal();
    void LogRound(const Round& round);

    MatchSetup _setup;
    std::ostream* _log;
    std::optional<Truco> _game;
    std::optional<ExpertAI> _expert;
    RandomMoves _randomMoves;
    MatchStats _stats;
    bool _lastToDecideEleven = false;
};

}  // namespace truco::sim
