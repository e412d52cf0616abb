#pragma once

#include <cstdint>

#include "model/RandomEngine.h"

namespace truco {

// The one source of chance of the game: the shuffle, the cut, the first dealer, the
// temperaments and bluffs of the computer players, hidden cards, avatars, room names,
// profile numbers and the answer phrases all draw from here.
//
// Each thread owns a RandomEngine (wyrand), seeded once from std::random_device on its
// first draw. Seed() fixes the calling thread's sequence, so tests, simulations and
// replays repeat exactly, on any standard library (no std distributions are used).
class Random {
  public:
    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is
    // empty or a single value. Unbiased (Lemire's multiply-and-reject).
    static int Range(int minInclusive, int maxExclusive);

    // A uniform double in [0, 1).
    static double Unit();

    // True with the given probability in percent (0 never, 100 always).
    static bool Percent(int chance);

    // 64 fresh random bits.
    static std::uint64_t Next();

    // Restarts the calling thread's sequence from a fixed seed.
    static void Seed(std::uint64_t seed);

    // Restarts the calling thread's sequence from std::random_device.
    static void SeedFromDevice();

    // The calling thread's generator itself, for loops that draw many times in a row.
    static RandomEngine& Engine();
};

}  // namespace truco
