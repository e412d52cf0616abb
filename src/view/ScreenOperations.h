#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/ActionRegistry.h"

namespace engine {
class GameObject;
}

namespace truco {

// The operations the screens register under the names their scene files call, remembered so
// that the presentation instance takes them all back when it goes.
class ScreenOperations {
  public:
    explicit ScreenOperations(engine::ActionRegistry& registry) : _registry(registry) {}
    ScreenOperations(const ScreenOperations&) = delete;
    ScreenOperations& operator=(const ScreenOperations&) = delete;

    // A button that calls operation of screen.
    template <class S>
    void Add(std::string name, S& screen, void (S::*operation)()) {
        Remember(std::move(name), [&screen, operation](engine::GameObject&, engine::GameObject*) {
            (screen.*operation)();
        });
    }

    // A button that hands over the object its scene names (or, without one, itself).
    template <class S>
    void AddWithObject(std::string name, S& screen, void (S::*operation)(engine::GameObject*)) {
        Remember(std::move(name),
                 [&screen, operation](engine::GameObject& sender, engine::GameObject* argument) {
                     (screen.*operation)(argument != nullptr ? argument : &sender);
                 });
    }

    // Takes back every operation registered here.
    void RemoveAll() {
        for (const std::string& name : _names) {
            _registry.Unregister(name);
        }
        _names.clear();
    }

  private:
    void Remember(std::string name, engine::ActionRegistry::Action action) {
        _registry.Register(name, std::move(action));
        _names.push_back(std::move(name));
    }

    engine::ActionRegistry& _registry;
    std::vector<std::string> _names;
};

}  // namespace truco
