// Time to draw the pictures the screens ask for: the main menu needs its art within its first
// frame, and a table scene draws a whole deck when it starts.

#include <benchmark/benchmark.h>

#include <string>

#include "art/ArtLibrary.h"
#include "sound/SoundLibrary.h"

namespace {

using truco::art::ArtLibrary;

void BM_CardFace(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArtLibrary::Generate("Decks/Cards3/Hearts 7"));
    }
}
BENCHMARK(BM_CardFace)->Unit(benchmark::kMillisecond);

void BM_CourtCard(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArtLibrary::Generate("Decks/Cards0/Clubs 10"));
    }
}
BENCHMARK(BM_CourtCard)->Unit(benchmark::kMillisecond);

void BM_CardBack(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArtLibrary::Generate("Decks/Cards4/Art5"));
    }
}
BENCHMARK(BM_CardBack)->Unit(benchmark::kMillisecond);

void BM_Avatar(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArtLibrary::Generate("Characters/Pirate"));
    }
}
BENCHMARK(BM_Avatar)->Unit(benchmark::kMillisecond);

void BM_Icon(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ArtLibrary::Generate("Icons/musicOn"));
    }
}
BENCHMARK(BM_Icon)->Unit(benchmark::kMillisecond);

// The forty faces and the back of one deck: what a table scene draws when it starts.
void BM_OneDeck(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& path : ArtLibrary::AllPaths()) {
            if (path.starts_with("Decks/Cards0/")) {
                benchmark::DoNotOptimize(ArtLibrary::Generate(path));
            }
        }
    }
}
BENCHMARK(BM_OneDeck)->Unit(benchmark::kMillisecond);

void BM_AllArt(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& path : ArtLibrary::AllPaths()) {
            benchmark::DoNotOptimize(ArtLibrary::Generate(path));
        }
    }
}
BENCHMARK(BM_AllArt)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_AllSounds(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < truco::sound::SoundLibrary::kClipCount; ++i) {
            benchmark::DoNotOptimize(truco::sound::SoundLibrary::Clip(i));
        }
    }
}
BENCHMARK(BM_AllSounds)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MenuMusic(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(truco::sound::SoundLibrary::MenuMusic());
    }
}
BENCHMARK(BM_MenuMusic)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
