#pragma once

#include <optional>
#include <string>

namespace truco::server {

// What became of a write batch: applied, or refused because a condition's node had moved on
// (then the index of that condition, its node's current JSON text and version).
struct CommitResult {
    bool applied = true;
    std::size_t failedCondition = 0;
    std::optional<std::string> current;
    std::string currentVersion = "0";
};

}  // namespace truco::server
