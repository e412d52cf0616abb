/*
 * Builds once a 12 by 12 table of the chance to win the match from each undecided score, and
 * answers queries from it. Entries below 11 average over the ways a hand may end; with one pair at
 * 11, that pair's better choice between playing and running counts.
 */
#include "model/MatchOdds.h"

#include <algorithm>
#include <array>

namespace truco {
namespace {

constexpr int ELEVEN = MatchOdds::WINNING_SCORE - 1;
constexpr int HAND_ELEVEN_VALUE = 3;

// How often an ordinary hand ends at each value, as the computer players play it.
struct HandValue {
    int Points;
    double Share;
};
constexpr std::array<HandValue, 5> HAND_VALUES = {{
    {1, 0.66},
    {3, 0.24},
    {6, 0.07},
    {9, 0.02},
    {12, 0.01},
}};

using Table = std::array<std::array<double, MatchOdds::WINNING_SCORE>, MatchOdds::WINNING_SCORE>;

double Lookup(const Table& table, int own, int other) {
    if (own >= MatchOdds::WINNING_SCORE)
        return 1.0;
    if (other >= MatchOdds::WINNING_SCORE)
        return 0.0;
    return table[static_cast<std::size_t>(own)][static_cast<std::size_t>(other)];
}

// Scores only grow, so every entry depends on higher scores alone: filled from 11 x 11 down.
Table Build() {
    Table table{};
    for (int own = ELEVEN; own >= 0; --own) {
        for (int other = ELEVEN; other >= 0; --other) {
            double chance = 0;
            if (own == ELEVEN && other == ELEVEN) {
                chance = 0.5;
            } else if (own == ELEVEN) {
                // A won hand takes the match, and a lost one gives the others 3. At 11 x 10
                // playing gives 0.5 + 0.5 * 0, and running leads to 11 x 11, also 0.5.
                const double play = 0.5 + 0.5 * Lookup(table, own, other + HAND_ELEVEN_VALUE);
                chance = std::max(play, Lookup(table, own, other + 1));
            } else if (other == ELEVEN) {
                const double play = 0.5 * Lookup(table, own + HAND_ELEVEN_VALUE, other);
                // The other pair makes the choice here, so the smaller chance for this pair
                // stands.
                chance = std::min(play, Lookup(table, own + 1, other));
            } else {
                for (const HandValue& value : HAND_VALUES) {
                    // The shares add up to 1 and each pair wins half of each. At 10 x 10 the value
                    // 1 adds 0.33 * (0.5 + 0.5) and the larger values 0.17, together 0.5.
                    chance += value.Share * 0.5 *
                              (Lookup(table, own + value.Points, other) +
                               Lookup(table, own, other + value.Points));
                }
            }
            table[static_cast<std::size_t>(own)][static_cast<std::size_t>(other)] = chance;
        }
    }
    return table;
}

}  // namespace

double MatchOdds::WinChance(int own, int other) {
    static const Table table = Build();
    return Lookup(table, own, other);
}

}  // namespace truco
