#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Behaviour.h"

namespace engine {

// Makers of behaviours by the names the scene files attach to objects ("UIView").
class BehaviourRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;

    void Register(std::string name, Factory factory);
    template <class T>
    void Register(std::string name) {
        Register(std::move(name), [] { return std::make_unique<T>(); });
    }
    bool Has(std::string_view name) const;
    // nullptr when nothing is registered under the name.
    std::unique_ptr<Behaviour> Make(std::string_view name) const;

  private:
    std::unordered_map<std::string, Factory> factories_;
};

}  // namespace engine
