#include "model/Random.h"

#include <random>

#include "text/Translate.h"

namespace truco {
namespace {

std::uint64_t DeviceSeed() {
    std::random_device device;
    const std::uint64_t high = device();
    const std::uint64_t low = device();
    return (high << 32) ^ low;
}

// The catalog sits below the rules and cannot see this source, so the source hands itself to
// the catalog for the answer phrases: every draw of the game comes from one place.
const bool catalogDrawsFromHere = [] {
    Translate::SetVariantPicker([](int count) { return Random::Range(0, count); });
    return true;
}();

}  // namespace

RandomEngine& Random::Engine() {
    thread_local RandomEngine engine(DeviceSeed());
    return engine;
}

int Random::Range(int minInclusive, int maxExclusive) {
    return Engine().Range(minInclusive, maxExclusive);
}

double Random::Unit() {
    return static_cast<double>(Engine().Next() >> 11) * 0x1.0p-53;
}

bool Random::Percent(int chance) {
    return Range(0, 100) < chance;
}

std::uint64_t Random::Next() {
    return Engine().Next();
}

void Random::Seed(std::uint64_t seed) {
    Engine().Seed(seed);
}

void Random::SeedFromDevice() {
    Engine().Seed(DeviceSeed());
}

}  // namespace truco
