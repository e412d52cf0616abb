#pragma once

#include <cstdint>

#include "MatchSetup.h"

namespace truco::sim {

// A run of bots-only matches.
struct SimOptions {
    long long Matches = 1000;
    // Every match draws from its own seed, made from this one and the match's number.
    std::uint64_t Seed = 1;
    int Blue = MatchSetup::RANDOM_BEHAVE;
    int Red = MatchSetup::RANDOM_BEHAVE;
    bool CleanDeck = false;
    int Threads = 1;
    // Duplicate matches: Matches counts deal pairs, each played twice from the same seed, the
    // second time with Blue's and Red's players changing sides.
    bool Duplicate = false;
};

}  // namespace truco::sim
