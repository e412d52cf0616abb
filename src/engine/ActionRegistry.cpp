/*
 * Keeps one callable per name: registering a name again replaces its action, and invoking runs the
 * action with the given sender and argument.
 */
#include "engine/ActionRegistry.h"

namespace engine {

void ActionRegistry::Register(std::string name, Action action) {
    actions_[std::move(name)] = std::move(action);
}

void ActionRegistry::Unregister(std::string_view name) {
    auto it = actions_.find(name);
    if (it != actions_.end()) {
        actions_.erase(it);
    }
}

bool ActionRegistry::Has(std::string_view name) const {
    return actions_.find(name) != actions_.end();
}

bool ActionRegistry::Invoke(std::string_view name, GameObject& sender, GameObject* argument) const {
    auto it = actions_.find(name);
    // An empty function counts as missing here, although Has still finds its name.
    if (it == actions_.end() || !it->second) {
        return false;
    }
    // A copy, so that an operation may re-register itself while it runs.
    Action action = it->second;
    action(sender, argument);
    return true;
}

}  // namespace engine
