#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/NodePath.h"

namespace truco::server {

// A tree request's target: "/<keys joined by '/'>.json" with its query. Keys are
// percent-decoded and held to the tree's key rules.
struct TreeTarget {
    NodePath path;
    bool shallow = false;
    std::optional<std::string> childOfEach;

    // Nothing when the target is no tree path at all (an unknown route); `error` says what is
    // wrong with a tree path that breaks the key rules.
    static std::optional<TreeTarget> Parse(std::string_view target, std::size_t maxKeyBytes,
                                           std::string& error);
    // Nothing when the key may stand in the tree; otherwise why not.
    static std::optional<std::string> CheckKey(const std::string& key, std::size_t maxKeyBytes);
};

}  // namespace truco::server
