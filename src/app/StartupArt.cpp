#include "app/StartupArt.h"

#include <exception>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Engine.h"

namespace truco {

// Shared with the engine's generator, which may be called after this object is gone.
struct StartupArt::Drawn {
    engine::Sprites::Generator generate;
    std::thread worker;
    // Written by the worker only, read by the main thread only after joining it.
    std::unordered_map<std::string, std::optional<engine::Image>> pictures;

    void Await() {
        if (worker.joinable()) {
            worker.join();
        }
    }

    std::optional<engine::Image> Get(std::string_view path) {
        Await();
        const auto found = pictures.find(std::string(path));
        if (found == pictures.end() || !found->second) {
            return generate(path);
        }
        std::optional<engine::Image> picture = std::move(found->second);
        pictures.erase(found);
        return picture;
    }
};

StartupArt::StartupArt(engine::Sprites::Generator generate) : _drawn(std::make_shared<Drawn>()) {
    _drawn->generate = std::move(generate);
}

StartupArt::~StartupArt() {
    AwaitFirstScreen();
}

void StartupArt::Begin(engine::Engine& engine) {
    AwaitFirstScreen();
    std::set<std::string> named;
    engine.ForEachObject([&named](engine::GameObject& object) {
        if (object.Image() != nullptr && !object.Image()->sprite.empty()) {
            named.insert(object.Image()->sprite);
        }
    });
    std::vector<std::string> paths(named.begin(), named.end());
    Drawn* drawn = _drawn.get();
    drawn->worker = std::thread([drawn, paths = std::move(paths)] {
        for (const std::string& path : paths) {
            try {
                drawn->pictures[path] = drawn->generate(path);
            } catch (const std::exception&) {
                // Left to the main thread, which draws it again when asked and reports it there.
                drawn->pictures[path] = std::nullopt;
            }
        }
    });
    engine.Sprites().SetGenerator(
        [drawn = _drawn](std::string_view path) { return drawn->Get(path); });
}

void StartupArt::AwaitFirstScreen() {
    _drawn->Await();
}

}  // namespace truco
