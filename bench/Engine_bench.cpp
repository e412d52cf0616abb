/*
 * Times a headless engine on a generated scene: a frame stepped and turned into a draw list, a
 * captured picture of the screen, and the loading of the scene. WriteScene puts the scene's JSON
 * in a folder under the system's temporary directory, and LoadedScene::Folder hands that one
 * folder to the three benchmarks. Each benchmark builds its own engine over it before its loop
 * starts, so the set-up stays out of the measured time.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "engine/headless/HeadlessBackend.h"

namespace {

// A scene of 300 objects: 30 panels of 9 objects (image, button with label, toggle, animated
// card...), one frame ticked, laid out and turned into a draw list, as the headless backend does.
std::filesystem::path WriteScene() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "truco-engine-bench";
    std::filesystem::create_directories(dir / "scenes");
    std::string objects;
    // Each panel counts as ten objects: itself, the button and its label, the image, the toggle
    // and its check mark, and the four from a to d. Thirty panels make the 300.
    for (int p = 0; p < 30; ++p) {
        std::string n = std::to_string(p);
        // The comma goes before each panel but the first, as JSON allows none after the last
        // element.
        if (p > 0) {
            objects += ",";
        }
        // The x position runs from -150 for panel 0 to 140 for panel 29 (29 * 10 - 150).
        objects +=
            R"({"name":"Panel)" + n + R"(","position":[)" + std::to_string(p * 10 - 150) +
            R"(,0],"size":[200,300],"image":{"color":[0.2,0.2,0.2,1]},"children":[)" +
            R"({"name":"btn)" + n + R"(","size":[120,40],"image":{},"button":{"onClick":"X"},)" +
            R"("children":[{"name":"txt)" + n + R"(","stretch":true,"text":{"value":"BUTTON )" + n +
            R"("}}]},)" + R"({"name":"img)" + n + R"(","size":[60,90],"image":{"sprite":"Card"},)" +
            R"("animator":{"default":"Spin","states":[{"name":"Spin","duration":1,"loop":true,)" +
            R"("tracks":[{"property":"rotation","keys":[{"time":0,"value":0},{"time":1,"value":360}]}]}]}},)" +
            R"({"name":"tog)" + n + R"(","size":[30,30],"image":{},"toggle":{"isOn":true},)" +
            R"("children":[{"name":"Checkmark","size":[20,20],"image":{"color":[0,0,0,1]}}]},)" +
            R"({"name":"a)" + n + R"(","image":{}},{"name":"b)" + n + R"(","image":{}},)" +
            R"({"name":"c)" + n + R"(","text":{"value":"label"}},{"name":"d)" + n +
            R"(","text":{"value":"more"}}]})";
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before an engine can read it.
    std::ofstream(dir / "scenes" / "0.json") << R"({"objects":[)" << objects << "]}";
    return dir;
}

// The scene of 300 objects loaded on a headless engine, with plain pictures for its sprites.
struct LoadedScene {
    LoadedScene() : e(Folder(), engine::FrameClock::Virtual({})), screen(e) {
        // Set before LoadScene, so that a sprite asked for during the load already gets its
        // picture from here.
        e.Sprites().SetGenerator(
            [](std::string_view) { return std::optional<engine::Image>(engine::Image(32, 48)); });
        e.LoadScene(0);
    }
    static const std::filesystem::path& Folder() {
        // A function-local static: the scene is written on the first call and later calls reuse
        // the folder.
        static const std::filesystem::path dir = WriteScene();
        return dir;
    }
    // Must stay declared above screen: members are built in this order, and screen's constructor
    // is handed e.
    engine::Engine e;
    engine::HeadlessBackend screen;
};

void BM_HeadlessFrame300Objects(benchmark::State& state) {
    LoadedScene scene;
    engine::Engine& e = scene.e;
    engine::HeadlessBackend& screen = scene.screen;
    std::size_t count = 0;
    e.ForEachObject([&](engine::GameObject&) { ++count; });
    for (auto _ : state) {
        screen.StepFrame();
        benchmark::DoNotOptimize(e.BuildFrame().size());
    }
    state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_HeadlessFrame300Objects)->Unit(benchmark::kMicrosecond);

void BM_HeadlessRasterize300Objects(benchmark::State& state) {
    LoadedScene scene;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.screen.CaptureScreen().rgba.data());
    }
}
BENCHMARK(BM_HeadlessRasterize300Objects)->Unit(benchmark::kMillisecond);

void BM_LoadScene300Objects(benchmark::State& state) {
    engine::Engine e(LoadedScene::Folder(), engine::FrameClock::Virtual({}));
    for (auto _ : state) {
        e.LoadScene(0);
    }
}
BENCHMARK(BM_LoadScene300Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
