/*
 * Turns player kinds into names and back, with PlayerOf comparing against PlayerName's own output
 * so that the two directions agree.
 */
#include "MatchSetup.h"

namespace truco::sim {

std::string MatchSetup::PlayerName(int player) {
    switch (player) {
        case RANDOM_BEHAVE:
            return "random";
        case EXPERT:
            return "expert";
        case RANDOM_MOVES:
            return "random-moves";
        default:
            return std::to_string(player);
    }
}

int MatchSetup::PlayerOf(const std::string& name) {
    // A kind missing from this list is read back as RANDOM_BEHAVE; "random" itself relies on that
    // fallback.
    for (const int player : {0, 1, 2, EXPERT, RANDOM_MOVES}) {
        if (name == PlayerName(player))
            return player;
    }
    return RANDOM_BEHAVE;
}

}  // namespace truco::sim
