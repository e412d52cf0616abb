#pragma once

#include <string>
#include <vector>

namespace truco::server {

// A node of the tree as its keys from the root. Internal nodes (accounts, owners of profile
// copies) live in a space of their own that no tree path can reach, so reading the tree never
// shows them.
struct NodePath {
    std::vector<std::string> keys;
    bool internal = false;

    bool IsRoot() const { return keys.empty(); }
    NodePath Child(const std::string& key) const {
        NodePath child = *this;
        child.keys.push_back(key);
        return child;
    }
    // The keys joined by "/", as a client writes them.
    std::string Text() const {
        std::string text;
        for (const auto& key : keys) {
            if (!text.empty()) {
                text += '/';
            }
            text += key;
        }
        return text;
    }
    friend bool operator==(const NodePath&, const NodePath&) = default;
};

}  // namespace truco::server
