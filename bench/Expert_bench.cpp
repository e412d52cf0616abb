/*
 * Measures the expert in two ways: the time of each single decision, and the number of whole
 * matches played per second. For the first, TimedExpert answers MatchStepper's questions for all
 * four seats, sending one pair's to a single ExpertAI under a clock and the other pair's to the AI
 * object sitting there. Its samples are collected over many matches and reduced to percentiles
 * after the loop. For the second, BotMatch plays the matches, with the kind of player set for each
 * side and a seed derived from the match's number.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "model/AI.h"
#include "model/ExpertAI.h"
#include "model/MatchStepper.h"
#include "model/Player.h"
#include "model/Random.h"
#include "model/SeatDecisions.h"
#include "model/SeatView.h"
#include "model/Seats.h"
#include "model/Truco.h"
#include "sim/BotMatch.h"
#include "sim/SimulationRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

// The expert pair (Blue) against a pair of the table's bots, every decision of the expert
// timed on its own: a card, a call, an answer, a hand of eleven, each from the seat's view.
class TimedExpert : public truco::SeatDecisions {
  public:
    explicit TimedExpert(std::uint64_t seed) : _expert(seed) {}

    // One entry in milliseconds for each decision of the expert, in the order they were made;
    // ExpertDecision collects them after the match.
    std::vector<double> Millis;

    // Runs the decision, records how long it took and passes its result on, whatever its type. The
    // callers build the SeatView inside the lambda, so its cost is part of the sample. The end
    // time is read before push_back runs, so growth of the vector is not.
    template <class Decide>
    auto Timed(Decide decide) -> decltype(decide()) {
        const auto start = Clock::now();
        auto decision = decide();
        Millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return decision;
    }

    bool WantsToCall(truco::Truco& game, int seat) override {
        if (!IsExpert(seat))
            return Bot(game, seat).RequestTruco(game);
        return Timed([&] { return _expert.WantsToCall(truco::SeatView(game, seat)); });
    }
    truco::Card ChooseCard(truco::Truco& game, int seat) override {
        if (!IsExpert(seat))
            return *Bot(game, seat).PlayCard(game);
        return Timed([&] { return _expert.ChooseCard(truco::SeatView(game, seat)); });
    }
    int Answer(truco::Truco& game, int seat) override {
        if (!IsExpert(seat))
            return Bot(game, seat).AnswerTruco(game);
        return Timed([&] { return _expert.Answer(truco::SeatView(game, seat)); });
    }
    // Settles one seat per call: the first of the pair that is still undecided answers and the
    // method returns, so a pair needs two calls. With Blue at the hand-of-eleven score the seats
    // are 0 and 2, otherwise 1 and 3.
    void DecideHandEleven(truco::Truco& game) override {
        const int first = game.TeamBlue() == truco::Truco::HAND_ELEVEN_SCORE ? 0 : 1;
        for (const int seat : {first, first + 2}) {
            truco::Player& player = game.PlayerAtSeat(seat);
            if (player.AnswerHandEleven != truco::Player::HAND_ELEVEN_UNDECIDED)
                continue;
            if (IsExpert(seat)) {
                player.AnswerHandEleven =
                    Timed([&] { return _expert.DecideHandEleven(truco::SeatView(game, seat)); });
            } else {
                Bot(game, seat).AnalyseHandEleven(game);
            }
            return;
        }
    }

  private:
    static bool IsExpert(int seat) { return truco::Seats::Pair(seat) == 0; }
    static truco::AI& Bot(truco::Truco& game, int seat) {
        // The cast is unchecked. It holds because ExpertDecision puts a truco::AI at each seat;
        // another kind of Player there would be undefined behaviour.
        return static_cast<truco::AI&>(game.PlayerAtSeat(seat));
    }

    truco::ExpertAI _expert;
};

// Picks the value at index share * (n - 1), rounded down: for 200 values, 0.99 gives 197.01 and so
// index 197, and 1.0 gives the largest. The share must lie between 0 and 1. The vector is taken by
// value because nth_element reorders it; an empty one gives 0.
double Percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

// The time of one decision of the expert, over whole matches against the table's bots: the
// counters give its median, its 99th percentile and its slowest.
void ExpertDecision(benchmark::State& state) {
    std::vector<double> millis;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        // The shared generator and the expert get the same seed in each match, and the seed goes
        // up by one afterwards, so match k of one run has the same seeds as match k of another.
        truco::Random::Seed(seed);
        truco::Truco game;
        for (int seat = 0; seat < truco::Truco::PLAYERS; ++seat)
            game.Players.push_back(std::make_unique<truco::AI>("P" + std::to_string(seat), seat));
        game.Mode = truco::GameMode::Single;
        TimedExpert seats(seed++);
        truco::MatchStepper(game, seats).PlayToEnd();
        // The benchmark's own time per iteration covers a whole match with its set-up and this
        // copy; the time of a decision shows only in the counters below.
        millis.insert(millis.end(), seats.Millis.begin(), seats.Millis.end());
    }
    state.counters["decisions"] = static_cast<double>(millis.size());
    state.counters["p50_ms"] = Percentile(millis, 0.50);
    state.counters["p99_ms"] = Percentile(millis, 0.99);
    state.counters["max_ms"] = Percentile(millis, 1.0);
}
BENCHMARK(ExpertDecision)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Whole matches as the simulator plays them, with the expert at the given seats.
void ExpertMatches(benchmark::State& state, int blue, int red) {
    truco::sim::MatchSetup setup;
    setup.Blue = blue;
    setup.Red = red;
    long long match = 0;
    for (auto _ : state) {
        // The matches are numbered from 0, so each run goes through the same series of seeds.
        // After the loop, match holds the number played, which kIsRate divides by the elapsed
        // time.
        setup.Seed = truco::sim::SimulationRunner::MatchSeed(1, match++);
        benchmark::DoNotOptimize(truco::sim::BotMatch(setup).Play().TeamBlue);
    }
    state.counters["matches_per_s"] =
        benchmark::Counter(static_cast<double>(match), benchmark::Counter::kIsRate);
}

void ExpertPairAgainstBots(benchmark::State& state) {
    ExpertMatches(state, truco::sim::MatchSetup::EXPERT, truco::sim::MatchSetup::RANDOM_BEHAVE);
}
BENCHMARK(ExpertPairAgainstBots)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void ExpertAtEverySeat(benchmark::State& state) {
    ExpertMatches(state, truco::sim::MatchSetup::EXPERT, truco::sim::MatchSetup::EXPERT);
}
BENCHMARK(ExpertAtEverySeat)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
