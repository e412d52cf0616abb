#include <benchmark/benchmark.h>

#include "sim/BotMatch.h"
#include "sim/SimulationRunner.h"

namespace {

// One complete bots-only match after another, each with its own seed as the simulator plays
// them. The counters give the hands per match and the share of the time the shuffles take.
void PlayMatches(benchmark::State& state, bool cleanDeck) {
    truco::sim::MatchSetup setup;
    setup.CleanDeck = cleanDeck;
    long long match = 0;
    double hands = 0;
    double seconds = 0;
    double shuffleSeconds = 0;
    for (auto _ : state) {
        setup.Seed = truco::sim::SimulationRunner::MatchSeed(1, match++);
        const auto stats = truco::sim::BotMatch(setup).Play();
        hands += stats.Hands;
        seconds += stats.Seconds;
        shuffleSeconds += stats.ShuffleSeconds;
        benchmark::DoNotOptimize(stats.TeamBlue);
    }
    state.counters["hands_per_match"] = hands / static_cast<double>(match);
    state.counters["shuffle_share"] = shuffleSeconds / seconds;
    state.counters["match_us_without_shuffle"] =
        1e6 * (seconds - shuffleSeconds) / static_cast<double>(match);
    state.counters["matches_per_s"] =
        benchmark::Counter(static_cast<double>(match), benchmark::Counter::kIsRate);
}

void BotMatchDirtyDeck(benchmark::State& state) {
    PlayMatches(state, false);
}
BENCHMARK(BotMatchDirtyDeck)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BotMatchCleanDeck(benchmark::State& state) {
    PlayMatches(state, true);
}
BENCHMARK(BotMatchCleanDeck)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
