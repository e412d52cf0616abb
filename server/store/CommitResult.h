#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace truco::server {

// What became of a write batch: applied, or refused because a condition's node had moved on
// (then the index of that condition, its node's current value and version).
struct CommitResult {
    bool applied = true;
    std::size_t failedCondition = 0;
    std::optional<nlohmann::json> current;
    std::string currentVersion = "0";
};

}  // namespace truco::server
