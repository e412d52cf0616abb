#pragma once

#include <cstdint>

namespace truco::sim {

// How one bots-only match is played.
struct MatchSetup {
    static constexpr int RANDOM_BEHAVE = -1;

    // Temperament of the Blue pair (seats 0 and 2) and of the Red pair (1 and 3): 0, 1, 2, or
    // RANDOM_BEHAVE for a temperament drawn by each player as at the table.
    int Blue = RANDOM_BEHAVE;
    int Red = RANDOM_BEHAVE;
    bool CleanDeck = false;
    // The match's own seed: the same seed plays the same match on any thread.
    std::uint64_t Seed = 0;
};

}  // namespace truco::sim
