/*
 * Decides tricks and hands from plain numbers, with no state kept between calls. TrickWinner turns
 * one trick into a seat or DRAWN; the caller collects those results in play order, and HandWinner
 * and NextLeader read that list to tell whether the hand is over and who leads next.
 */
#include "model/TrickRules.h"

#include <algorithm>

#include "model/Seats.h"

namespace truco {

int TrickRules::TrickWinner(std::span<const int> points, std::span<const int> seats) {
    // At least one card is required, since the end iterator cannot be read.
    const int top = *std::max_element(points.begin(), points.end());
    int first = DRAWN;
    int tied = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i] != top)
            continue;
        if (tied == 0)
            first = seats[i];
        else if (!Seats::ArePartners(first, seats[i]))
            return DRAWN;
        ++tied;
    }
    return tied > 2 ? DRAWN : first;
}

int TrickRules::HandWinner(std::span<const int> trickWinners, int dealer) {
    const auto pairOf = [](int seat) { return Seats::Pair(seat); };
    const auto drawn = [&](std::size_t i) { return trickWinners[i] == DRAWN; };
    switch (trickWinners.size()) {
        case 2:
            if (drawn(0) && drawn(1))
                return UNDECIDED;
            // One draw leaves the decision to the other trick: {DRAWN, 2} gives pair 0.
            if (drawn(0))
                return pairOf(trickWinners[1]);
            if (drawn(1))
                return pairOf(trickWinners[0]);
            if (pairOf(trickWinners[0]) == pairOf(trickWinners[1]))
                return pairOf(trickWinners[0]);
            return UNDECIDED;
        case 3: {
            int wins[2] = {0, 0};
            for (const int winner : trickWinners) {
                if (winner != DRAWN)
                    ++wins[pairOf(winner)];
            }
            // {1, 0, 3} counts 1 to 2 and gives pair 1; {0, 1, DRAWN} counts 1 to 1 and falls
            // through to the first trick, pair 0.
            if (wins[0] != wins[1])
                return wins[0] > wins[1] ? 0 : 1;
            // Level after three tricks: all drawn goes to the dealer's pair, one each and a
            // drawn third to the winner of the first.
            return drawn(0) ? pairOf(dealer) : pairOf(trickWinners[0]);
        }
        default:
            return UNDECIDED;
    }
}

int TrickRules::NextLeader(std::span<const int> trickWinners, int dealer) {
    const int first = Seats::NextToPlay(dealer);
    if (trickWinners.empty())
        return first;
    const int last = trickWinners.back();
    return last == DRAWN ? first : last;
}

}  // namespace truco
