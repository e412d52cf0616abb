#pragma once

#include <cstdint>

namespace truco {

// wyrand seeded through SplitMix64, with Lemire's unbiased bounded draw. Inline so that
// hot loops (the shuffle makes about 140,000 draws a hand) pay a few instructions per draw.
// The game reaches it through Random, which keeps one per thread.
class RandomEngine {
  public:
    explicit RandomEngine(std::uint64_t seed) { Seed(seed); }

    void Seed(std::uint64_t seed) { _state = SplitMix64(seed); }

    // wyrand: a Weyl sequence mixed by one 64x64->128 multiplication. Passes the usual
    // statistical batteries and costs a handful of instructions.
    std::uint64_t Next() {
        _state += 0xa0761d6478bd642fULL;
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(_state) * (_state ^ 0xe7037ed1a0b428dbULL);
        return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
    }

    // Uniform in [0, range) for range >= 1.
    std::uint32_t Below(std::uint32_t range) {
        std::uint64_t product = (Next() >> 32) * range;
        auto low = static_cast<std::uint32_t>(product);
        if (low < range) {
            const std::uint32_t threshold = (0u - range) % range;
            while (low < threshold) {
                product = (Next() >> 32) * range;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<std::uint32_t>(product >> 32);
    }

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range holds one value or none.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive + 1)
            return minInclusive;
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                     static_cast<std::int64_t>(minInclusive));
        return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Below(span));
    }

  private:
    static std::uint64_t SplitMix64(std::uint64_t& state) {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t _state = 0;
};

}  // namespace truco
