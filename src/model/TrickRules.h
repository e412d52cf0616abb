#pragma once

#include <span>

namespace truco {

// How a trick and a hand are decided, on the strengths (Points) of the cards alone: the same
// rules Round and Truco apply, in a form that a search can run on plain numbers.
class TrickRules {
  public:
    static constexpr int DRAWN = -1;
    static constexpr int UNDECIDED = -2;

    // The seat that wins a full trick, or DRAWN. `points` and `seats` list the cards in play
    // order. The highest card wins; two partners sharing it win for the one who played first;
    // any other tie is a draw.
    static int TrickWinner(std::span<const int> points, std::span<const int> seats);

    // The pair (0 for seats 0 and 2, 1 for seats 1 and 3) that has won the hand after the tricks
    // whose winning seats (or DRAWN) are listed, or UNDECIDED while another trick is due.
    static int HandWinner(std::span<const int> trickWinners, int dealer);

    // The seat that leads the next trick of a hand that is not decided yet.
    static int NextLeader(std::span<const int> trickWinners, int dealer);
};

}  // namespace truco
