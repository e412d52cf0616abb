// Scene and template files as a modder or a damaged install may leave them: read, loaded,
// played with (frames, clicks on every object, typing, keys, scrolling) and drawn by the
// headless renderer. Every failure must be the reader's own error naming the file.
//
// The input is a scene file, optionally followed by a line "----" and a template file
// "Fuzz.json", which the scene may include and which is also copied into the scene. The
// game's own templates are there too.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "FuzzInput.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/SceneError.h"
#include "engine/headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Resources() {
    static const fs::path folder = [] {
        engine::DebugLog::SetSink([](const std::string&) {});
        fs::path dir =
            fs::temp_directory_path() / ("truco-fuzz-scene-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::copy(fs::path(TRUCO_RESOURCES_DIR) / "templates", dir / "templates",
                 fs::copy_options::recursive);
        return dir;
    }();
    return folder;
}

void Write(const fs::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void Expect(const engine::SceneError& error, const fs::path& file) {
    fuzz::Check(std::string(error.what()).find(file.string()) != std::string::npos,
                "a scene error that does not name the file");
}

void PlayWith(engine::Engine& engine, engine::HeadlessBackend& screen) {
    std::vector<engine::GameObject*> objects;
    engine.ForEachObject([&](engine::GameObject& o) { objects.push_back(&o); });
    if (objects.size() > 400) {
        objects.resize(400);
    }
    screen.StepFrame();
    for (engine::GameObject* o : objects) {
        if (o->IsDestroyed()) {
            continue;
        }
        engine.Click(*o);
        engine.TypeText("Zé\xC2\x85!");
        engine.PressKey(engine::Key::Backspace);
        engine.Scroll(*o, 3);
    }
    engine.PressKey(engine::Key::Tab);
    engine.PressKey(engine::Key::Escape);
    screen.ClickAtDesign(640, 360);
    screen.Advance(0.5, 0.1);
    screen.CaptureScreen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::Text(data, size);
    std::size_t split = text.find("\n----\n");
    std::string_view scene = text.substr(0, split);
    std::string_view fuzzTemplate = split == std::string_view::npos
                                        ? std::string_view("{\"name\":\"Fuzz\"}")
                                        : text.substr(split + 6);

    const fs::path sceneFile = Resources() / "scenes" / "0.json";
    const fs::path templateFile = Resources() / "templates" / "Fuzz.json";
    Write(sceneFile, scene);
    Write(templateFile, fuzzTemplate);

    engine::Engine engine(Resources(),
                          engine::FrameClock::Virtual(std::chrono::system_clock::time_point{}));
    engine::HeadlessBackend screen(engine, 320, 180);
    engine.Sprites().SetGenerator([](std::string_view path) -> std::optional<engine::Image> {
        if (path.empty() || path.size() % 3 == 0) {
            return std::nullopt;
        }
        engine::Image image(4, 6);
        for (std::size_t i = 0; i < image.rgba.size(); ++i) {
            image.rgba[i] = static_cast<std::uint8_t>(i * 37 + path.size());
        }
        return image;
    });
    try {
        engine.LoadScene(0);
    } catch (const engine::SceneError& error) {
        Expect(error, sceneFile);
        return 0;
    }
    try {
        engine.Instantiate("Fuzz", engine.SceneRoot());
    } catch (const engine::SceneError& error) {
        Expect(error, templateFile);
    }
    PlayWith(engine, screen);
    return 0;
}
