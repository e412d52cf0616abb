// truco-sim: the game's rules without a screen. By default it plays bots-only matches and prints
// their figures; `--deal` shuffles, cuts and deals one hand; `--play` plays one match with
// random legal moves.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "BotMatch.h"
#include "DealDemo.h"
#include "MatchDemo.h"
#include "SimulationRunner.h"
#include "text/Translate.h"

namespace {

// "0", "1", "2", "random", "expert" or "random-moves".
int ParsePlayers(const std::string& text) {
    return truco::sim::MatchSetup::PlayerOf(text);
}

std::uint64_t SeedFromDevice() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"truco-sim: the rules of the game without a screen"};
    bool deal = false;
    bool play = false;
    std::optional<std::uint64_t> seed;
    bool clean = false;
    long long matches = 1000;
    std::string blue = "random";
    std::string red = "random";
    int threads = 1;
    bool json = false;
    std::optional<long long> logMatch;

    app.add_flag("--deal", deal, "Shuffle, cut and deal one hand to four players, then show it");
    app.add_flag("--play", play, "Play one whole match with random legal moves, hand by hand");
    app.add_option("--seed", seed,
                   "Seed of the random source: the same seed gives the same results (drawn and "
                   "printed when not given)");
    app.add_flag("--clean", clean, "Play with the clean deck of 24 cards (Q to 3)");
    int language = 0;
    app.add_option("--language", language,
                   "Language of the texts: 0 English, 1 Portuguese, 2 Spanish, 3 French, 4 "
                   "Italian, 5 German")
        ->check(CLI::Range(0, truco::Translate::LANGUAGE_COUNT - 1));
    app.add_option("-n,--matches", matches,
                   "Number of bots-only matches (of deal pairs with --duplicate)")
        ->check(CLI::NonNegativeNumber);
    const auto players = CLI::IsMember({"0", "1", "2", "random", "expert", "random-moves"});
    app.add_option("--blue", blue,
                   "Players of the Blue pair (seats 0 and 2): a bots' temperament 0, 1, 2 or "
                   "random, the expert, or random-moves (random legal moves)")
        ->check(players);
    app.add_option("--red", red, "Players of the Red pair (seats 1 and 3), as --blue")
        ->check(players);
    bool duplicate = false;
    app.add_flag("--duplicate", duplicate,
                 "Duplicate matches: every deal is played twice, the second time with Blue's and "
                 "Red's players swapped; -n counts the deal pairs");
    app.add_option("-j,--threads", threads, "Threads that play matches (0: one per core)")
        ->check(CLI::Range(0, 256));
    app.add_flag("--json", json, "Print the summary as JSON");
    app.add_option("--log", logMatch,
                   "Print the hands, calls and tricks of this match of the run (0 is the first) "
                   "instead of the summary")
        ->check(CLI::NonNegativeNumber);
    CLI11_PARSE(app, argc, argv);
    truco::Translate::SetLanguageProvider([language] { return language; });

    if (play)
        return truco::sim::MatchDemo(std::cout, seed, clean);
    if (deal)
        return truco::sim::DealDemo(std::cout, seed, clean);

    truco::sim::SimOptions options;
    options.Matches = matches;
    options.Seed = seed ? *seed : SeedFromDevice();
    options.Blue = ParsePlayers(blue);
    options.Red = ParsePlayers(red);
    options.Duplicate = duplicate;
    options.CleanDeck = clean;
    options.Threads = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
    truco::sim::SimulationRunner runner(options);

    if (logMatch) {
        const auto setup = runner.SetupOf(*logMatch);
        std::cout << "Match " << *logMatch << " of the run with seed " << options.Seed
                  << " (its own seed " << setup.Seed << ")\n";
        try {
            truco::sim::BotMatch(setup, &std::cout).Play();
        } catch (const std::exception& e) {
            std::cout << "Failure: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }

    const auto summary = runner.Run(json ? nullptr : &std::cerr);
    if (json)
        std::cout << summary.ToJson(options, runner.Seconds()).dump(2) << "\n";
    else
        summary.WriteText(std::cout, options, runner.Seconds());
    return summary.Failures().empty() ? 0 : 1;
}
