#pragma once

#include <optional>
#include <string>

namespace truco::server {

// The version of a node is a digest of its compact JSON text: every store computes the same
// version for the same value without keeping counters, and any change under the node changes
// it. An absent node has the version "0".
std::string NodeVersion(const std::optional<std::string>& text);

}  // namespace truco::server
