#include <benchmark/benchmark.h>

#include "model/Deck.h"
#include "model/Random.h"

namespace {

// A hand's shuffle at the most passes the match ever asks for, then the cut.
void ShuffleAndCut(benchmark::State& state) {
    truco::Random::Seed(1);
    for (auto _ : state) {
        truco::Deck deck;
        deck.Shuffle(static_cast<int>(state.range(0)));
        deck.Cut();
        benchmark::DoNotOptimize(deck.Cards.data());
    }
}
BENCHMARK(ShuffleAndCut)->Arg(999)->Arg(350)->Unit(benchmark::kMicrosecond);

}  // namespace
