#pragma once

namespace truco {

// The chance that a pair wins the match from a score, between two pairs of equal strength: what
// the expert player weighs a hand's points by. A hand worth 3 at 10 x 11 decides more than at
// 0 x 0; at 11 the hand of eleven is worth 3 and closed to calls, at 11 x 11 the hand of iron
// decides the match.
class MatchOdds {
  public:
    static constexpr int WINNING_SCORE = 12;

    // The chance for the pair with `own` points against `other` points (scores of 12 and more
    // are decided).
    static double WinChance(int own, int other);
};

}  // namespace truco
