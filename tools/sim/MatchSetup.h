#pragma once

#include <cstdint>
#include <string>

namespace truco::sim {

// How one bots-only match is played.
struct MatchSetup {
    static constexpr int RANDOM_BEHAVE = -1;
    // The strong computer player instead of a temperament.
    static constexpr int EXPERT = -2;
    // Random legal moves instead of a temperament.
    static constexpr int RANDOM_MOVES = -3;

    // Players of the Blue pair (seats 0 and 2) and of the Red pair (1 and 3): a temperament 0,
    // 1, 2, RANDOM_BEHAVE for a temperament drawn by each player as at the table, EXPERT or
    // RANDOM_MOVES.
    int Blue = RANDOM_BEHAVE;
    int Red = RANDOM_BEHAVE;
    bool CleanDeck = false;
    // The match's own seed: the same seed plays the same match on any thread.
    std::uint64_t Seed = 0;
    // Every hand is dealt from its own seed, made from the match's seed and the hand's number,
    // so two matches of the same seed deal the same cards hand for hand whatever is played.
    // The temperaments drawn at random are drawn for the pairs in the order of `Swapped`.
    bool SeedEveryHand = false;
    // The second match of a duplicate pair: the pairs' players have changed sides.
    bool Swapped = false;

    // "0", "1", "2", "random", "expert" or "random-moves".
    static std::string PlayerName(int player);
    // The player of a name, or RANDOM_BEHAVE for a name that is none.
    static int PlayerOf(const std::string& name);
};

}  // namespace truco::sim
