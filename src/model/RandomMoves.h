#pragma once

#include "model/SeatDecisions.h"

namespace truco {

// Random legal moves for four seats of people (Human players): a random card of the hand, some
// of them face down from the second round on, calls, answers and raises, and the hand-of-eleven
// decisions. The command-line demo and the randomized match tests play with it; every draw
// comes from the game's random source, so a seed replays a match.
class RandomMoves : public SeatDecisions {
  public:
    struct Chances {
        int Call = 15;        // percent of turns on which an open call is made
        int Hide = 10;        // percent of cards played face down when that is allowed
        int PlayEleven = 50;  // percent of hand-of-eleven decisions that play
    };

    RandomMoves() = default;
    explicit RandomMoves(Chances chances) : _chances(chances) {}

    bool WantsToCall(Truco& game, int seat) override;
    Card ChooseCard(Truco& game, int seat) override;
    int Answer(Truco& game, int seat) override;
    void DecideHandEleven(Truco& game) override;

  private:
    Chances _chances;
};

}  // namespace truco
