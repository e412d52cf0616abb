#include "model/Random.h"

#include <random>

namespace truco {
namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

class Xoshiro256 {
  public:
    Xoshiro256() { SeedFromDevice(); }

    void Seed(std::uint64_t seed) {
        // SplitMix64 spreads any seed, 0 included, over the whole state.
        for (auto& word : _state)
            word = SplitMix64(seed);
    }

    void SeedFromDevice() {
        std::random_device device;
        const std::uint64_t high = device();
        const std::uint64_t low = device();
        Seed((high << 32) ^ low);
    }

    std::uint64_t Next() {
        const std::uint64_t result = RotateLeft(_state[1] * 5, 7) * 9;
        const std::uint64_t t = _state[1] << 17;
        _state[2] ^= _state[0];
        _state[3] ^= _state[1];
        _state[1] ^= _state[2];
        _state[0] ^= _state[3];
        _state[2] ^= t;
        _state[3] = RotateLeft(_state[3], 45);
        return result;
    }

  private:
    std::uint64_t _state[4]{};
};

Xoshiro256& Generator() {
    thread_local Xoshiro256 generator;
    return generator;
}

// Lemire's nearly-divisionless bounded draw over 32 bits: uniform in [0, range).
std::uint32_t Bounded(std::uint32_t range) {
    auto& generator = Generator();
    std::uint64_t product = (generator.Next() >> 32) * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = (generator.Next() >> 32) * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive + 1)
        return minInclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) -
                                                 static_cast<std::int64_t>(minInclusive));
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Bounded(span));
}

double Random::Unit() {
    return static_cast<double>(Generator().Next() >> 11) * 0x1.0p-53;
}

bool Random::Percent(int chance) {
    return Range(0, 100) < chance;
}

std::uint64_t Random::Next() {
    return Generator().Next();
}

void Random::Seed(std::uint64_t seed) {
    Generator().Seed(seed);
}

void Random::SeedFromDevice() {
    Generator().SeedFromDevice();
}

}  // namespace truco
