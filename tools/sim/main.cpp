// truco-sim: the game's rules without a screen. `--deal` shuffles, cuts and deals one hand;
// `--play` plays a whole match with random legal moves.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>
#include <optional>

#include "DealDemo.h"
#include "MatchDemo.h"
#include "text/Translate.h"

int main(int argc, char** argv) {
    CLI::App app{"truco-sim: the rules of the game without a screen"};
    bool deal = false;
    bool play = false;
    std::optional<std::uint64_t> seed;
    bool clean = false;
    app.add_flag("--deal", deal, "Shuffle, cut and deal one hand to four players, then show it");
    app.add_flag("--play", play, "Play one whole match with random legal moves, hand by hand");
    app.add_option("--seed", seed, "Seed of the random source (the same seed deals the same hand)");
    app.add_flag("--clean", clean, "Play with the clean deck of 24 cards (Q to 3)");
    int language = 0;
    app.add_option("--language", language,
                   "Language of the texts: 0 English, 1 Portuguese, 2 Spanish, 3 French, 4 "
                   "Italian, 5 German")
        ->check(CLI::Range(0, 5));
    CLI11_PARSE(app, argc, argv);
    truco::Translate::SetLanguageProvider([language] { return language; });

    if (play)
        return truco::sim::MatchDemo(std::cout, seed, clean);
    if (deal)
        return truco::sim::DealDemo(std::cout, seed, clean);
    std::cout << app.help();
    return 0;
}
