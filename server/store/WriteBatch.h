#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/NodePath.h"

namespace truco::server {

// One node replaced whole; no value removes the node and everything under it.
struct NodeWrite {
    NodePath path;
    std::optional<nlohmann::json> value;
};

// A write batch applies only while this node still has this version ("0": absent).
struct VersionCondition {
    NodePath path;
    std::string version;
};

// Writes applied together in one transaction, all or none, in order.
struct WriteBatch {
    std::vector<VersionCondition> conditions;
    std::vector<NodeWrite> writes;
};

}  // namespace truco::server
