// A frame of the single-player table during play, and the shuffle, cut and deal of a hand, on
// the headless backend. Reported as the mean and the 99th percentile of the frame time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameBehaviours.h"
#include "controller/AdsController.h"
#include "controller/GameController.h"
#include "controller/SfxController.h"
#include "engine/AtomicFile.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "engine/headless/HeadlessBackend.h"
#include "model/GameClock.h"
#include "model/Human.h"
#include "model/Random.h"
#include "profile/DataUser.h"
#include "view/AnimationEvents.h"
#include "view/UIView.h"
#include "view/UIViewServices.h"

namespace truco {
namespace {

class Table {
  public:
    Table() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "truco-table-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        _root = pattern;
        DataUser::SetStorage(_root.string(), engine::AtomicFile::Write);
        Random::Seed(11);
        engine::DebugLog::SetSink([](const std::string&) {});
        engine = std::make_unique<engine::Engine>(
            TRUCO_RESOURCES_DIR,
            engine::FrameClock::Virtual(GameClock::TimePoint{} + std::chrono::hours(24 * 20000)));
        GameClock::SetSource([this] { return engine->Clock().Now(); });
        settings = std::make_unique<engine::SettingsStore>(_root);
        services.Settings = settings.get();
        services.CacheDir = _root;
        GameBehaviours::Register(*engine, services);
        screen = std::make_unique<engine::HeadlessBackend>(*engine);
        engine->LoadScene(UIView::SCENE_GAME_SINGLE);
        screen->StepFrame();
    }
    ~Table() {
        screen.reset();
        engine.reset();
        engine::DebugLog::SetSink({});
        GameClock::UseSystemClock();
        DataUser::SetStorage("", {});
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    GameController& Driver() { return *engine->FindBehaviour<GameController>(); }
    UIView& View() { return *UIView::Instance(); }

    // The person plays the first card of the hand whenever it is their turn, and accepts calls.
    void PlayPerson() {
        Truco& game = Driver().Game;
        if (game.Status == Status::Answering) {
            game.LocalHuman().AnswerTruco = 1;
        }
        if (game.Status == Status::Analysing) {
            game.Players[0]->AnswerHandEleven = Player::HAND_ELEVEN_PLAY;
        }
        if (game.Status == Status::EndGame) {
            engine->Click("btnRestart");
        }
        if (View().EnableHumanPlayed && !View().AnimationHappen && View().CardSelected.empty() &&
            !game.Players[0]->Hand().empty()) {
            View().CardSelected = game.Players[0]->Hand()[0].ToString();
        }
    }

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::HeadlessBackend> screen;
    std::unique_ptr<engine::SettingsStore> settings;
    UIViewServices services;

  private:
    std::filesystem::path _root;
};

void Report(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

// Runs the frame that follows and returns the microseconds since start, frame included.
double FrameMicros(Table& table, std::chrono::steady_clock::time_point start) {
    table.engine->Step(engine::HeadlessBackend::kFrame);
    benchmark::DoNotOptimize(table.engine->BuildFrame().size());
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// One frame as the window would run it: the frame tick of every behaviour (the driver moves
// the match on and refreshes the status line), routines, animators, then the layout and the
// draw list of the whole table.
void BM_TableFrameDuringPlay(benchmark::State& state) {
    Table table;
    std::vector<double> micros;
    for (auto _ : state) {
        table.PlayPerson();
        const auto start = std::chrono::steady_clock::now();
        micros.push_back(FrameMicros(table, start));
    }
    Report(state, micros);
}
BENCHMARK(BM_TableFrameDuringPlay)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Everything the table does to shuffle, cut and deal one hand and show it, done inside one
// frame: the rules' steps, the view's shows and the frame that follows.
void BM_ShuffleCutDealInOneFrame(benchmark::State& state) {
    Table table;
    UIView& view = table.View();
    Truco& game = table.Driver().Game;
    std::vector<double> micros;
    for (auto _ : state) {
        game.CleanHandOfPlayers();
        game.Rounds.clear();
        const auto start = std::chrono::steady_clock::now();
        game.ShufflingCards();
        view.ShowShuffing(game);
        game.CuttingCards();
        view.ShowCutting(game);
        view.ShowDistrubuting(game);
        game.DistributeCards();
        view.ShowHandPlayer(game);
        view.HideDistribution(game);
        view.ShowTurnCard();
        view.UpdatePanelTrumpCards(game);
        game.Status = Status::Paused;  // the driver leaves this hand alone
        micros.push_back(FrameMicros(table, start));
    }
    Report(state, micros);
}
BENCHMARK(BM_ShuffleCutDealInOneFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace truco
