#include "SimulationRunner.h"

#include <fmt/format.h>
#include <fmt/ostream.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include "BotMatch.h"
#include "model/GameException.h"

namespace truco::sim {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto PROGRESS_AFTER = std::chrono::seconds(2);
constexpr auto PROGRESS_EVERY = std::chrono::milliseconds(500);
constexpr auto POLL = std::chrono::milliseconds(50);

// SplitMix64's finaliser: neighbouring match numbers get unrelated seeds.
std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

SimulationRunner::SimulationRunner(const SimOptions& options) : _options(options) {
    _options.Threads = std::max(1, _options.Threads);
    _options.Matches = std::max(0LL, _options.Matches);
}

std::uint64_t SimulationRunner::MatchSeed(std::uint64_t runSeed, long long match) {
    return Mix(Mix(runSeed) + 0x9e3779b97f4a7c15ULL * (static_cast<std::uint64_t>(match) + 1));
}

MatchSetup SimulationRunner::SetupOf(long long match) const {
    MatchSetup setup;
    setup.Blue = _options.Blue;
    setup.Red = _options.Red;
    setup.CleanDeck = _options.CleanDeck;
    if (!_options.Duplicate) {
        setup.Seed = MatchSeed(_options.Seed, match);
        return setup;
    }
    // A duplicate pair: matches 2k and 2k + 1 deal the same cards, the players changing sides.
    setup.Seed = MatchSeed(_options.Seed, match / 2);
    setup.SeedEveryHand = true;
    setup.Swapped = match % 2 == 1;
    if (setup.Swapped)
        std::swap(setup.Blue, setup.Red);
    return setup;
}

long long SimulationRunner::MatchCount() const {
    return _options.Duplicate ? 2 * _options.Matches : _options.Matches;
}

Summary SimulationRunner::Run(std::ostream* progress) {
    const auto start = Clock::now();
    const long long matches = MatchCount();
    std::atomic<long long> next{0};
    std::atomic<long long> done{0};
    const auto threadCount = static_cast<std::size_t>(_options.Threads);
    std::vector<Summary> parts(threadCount);

    auto work = [&](Summary& part) {
        for (long long match = next++; match < matches; match = next++) {
            const MatchSetup setup = SetupOf(match);
            try {
                part.Add(BotMatch(setup).Play());
            } catch (const GameException& e) {
                part.AddFailure(match, setup.Seed, e.what());
            } catch (const std::exception& e) {
                part.AddFailure(match, setup.Seed, std::string("not a rule failure: ") + e.what());
            }
            done.fetch_add(1, std::memory_order_relaxed);
        }
    };

    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < threadCount; ++i)
        threads.emplace_back(work, std::ref(parts[i]));

    // The first share is played here when nobody watches; otherwise this thread reports.
    bool shown = false;
    if (progress == nullptr) {
        work(parts[0]);
    } else {
        std::thread first(work, std::ref(parts[0]));
        auto nextShow = start + PROGRESS_AFTER;
        while (done.load() < matches) {
            std::this_thread::sleep_for(POLL);
            const auto now = Clock::now();
            if (now < nextShow)
                continue;
            nextShow = now + PROGRESS_EVERY;
            const long long count = done.load();
            const double seconds = std::chrono::duration<double>(now - start).count();
            fmt::print(*progress, "\r{} of {} matches ({:.0f} %), {:.0f} matches/s   ", count,
                       matches, 100.0 * static_cast<double>(count) / static_cast<double>(matches),
                       static_cast<double>(count) / seconds);
            progress->flush();
            shown = true;
        }
        first.join();
    }
    for (auto& thread : threads)
        thread.join();
    if (shown)
        *progress << "\n";

    Summary summary;
    for (const Summary& part : parts)
        summary.Merge(part);
    _seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return summary;
}

}  // namespace truco::sim
