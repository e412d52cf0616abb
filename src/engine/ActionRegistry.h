#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class GameObject;

// Operations looked up by the names the scene files give (button clicks, toggle and list
// changes, animation events). sender is the object that calls; argument is the object the
// scene names for the call, or nullptr.
class ActionRegistry {
  public:
    using Action = std::function<void(GameObject& sender, GameObject* argument)>;

    void Register(std::string name, Action action);
    void Unregister(std::string_view name);
    bool Has(std::string_view name) const;
    // Calls the operation; false when none is registered under that name.
    bool Invoke(std::string_view name, GameObject& sender, GameObject* argument) const;

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, Action, Hash, std::equal_to<>> actions_;
};

}  // namespace engine
