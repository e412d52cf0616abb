/*
 * Maps names to factories and builds a new behaviour at each Make; registering a name again
 * replaces its factory.
 */
#include "engine/BehaviourRegistry.h"

namespace engine {

void BehaviourRegistry::Register(std::string name, Factory factory) {
    factories_[std::move(name)] = std::move(factory);
}

bool BehaviourRegistry::Has(std::string_view name) const {
    return factories_.find(std::string(name)) != factories_.end();
}

std::unique_ptr<Behaviour> BehaviourRegistry::Make(std::string_view name) const {
    auto it = factories_.find(std::string(name));
    // Calling an empty std::function would throw, so it gives nullptr too.
    if (it == factories_.end() || !it->second) {
        return nullptr;
    }
    return it->second();
}

}  // namespace engine
