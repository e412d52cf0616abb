#include "platform/database/MemoryJsonTree.h"

#include <stdexcept>
#include <vector>

namespace truco {

namespace {

bool IsEmptyContainer(const nlohmann::json& value) {
    return (value.is_object() || value.is_array()) && value.empty();
}

}  // namespace

nlohmann::json MemoryJsonTree::Node::ToJson() const {
    if (children.empty())
        return leaf;
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, child] : children)
        object[key] = child.ToJson();
    return object;
}

MemoryJsonTree::Node MemoryJsonTree::MakeNode(const nlohmann::json& value, std::uint64_t version) {
    Node node;
    node.version = version;
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            Node made = MakeNode(child, version);
            if (made.Exists())
                node.children.emplace(key, std::move(made));
        }
    } else if (!IsEmptyContainer(value)) {
        node.leaf = value;
    }
    return node;
}

const MemoryJsonTree::Node* MemoryJsonTree::Find(const DbPath& path) const {
    const Node* node = &_root;
    for (const auto& key : path.Keys()) {
        const auto found = node->children.find(key);
        if (found == node->children.end())
            return nullptr;
        node = &found->second;
    }
    return node->Exists() ? node : nullptr;
}

DbSnapshot MemoryJsonTree::SnapshotOf(const DbPath& path) const {
    const Node* node = Find(path);
    if (node == nullptr) {
        // A path into an array reads the element, as the hosted tree does.
        if (path.IsRoot())
            return DbSnapshot(path.LastKey(), "null", "0");
        const Node* parent = Find(path.Parent());
        if (parent != nullptr && parent->leaf.is_array()) {
            const std::string& key = path.LastKey();
            if (key.find_first_not_of("0123456789") == std::string::npos && key.size() < 10) {
                const std::size_t index = std::stoul(key);
                if (index < parent->leaf.size() && !parent->leaf[index].is_null())
                    return DbSnapshot(key, parent->leaf[index].dump(),
                                      std::to_string(parent->version));
            }
        }
        return DbSnapshot(path.LastKey(), "null", "0");
    }
    return DbSnapshot(path.LastKey(), node->ToJson().dump(), std::to_string(node->version));
}

DbSnapshot MemoryJsonTree::Read(const DbPath& path) const {
    std::lock_guard lock(_mutex);
    return SnapshotOf(path);
}

DbSnapshot MemoryJsonTree::ReadChildOfEach(const DbPath& path, const std::string& childKey) const {
    std::lock_guard lock(_mutex);
    const Node* node = Find(path);
    if (node == nullptr || node->children.empty())
        return DbSnapshot(path.LastKey(), "null", "0");
    nlohmann::json picked = nlohmann::json::object();
    for (const auto& [key, child] : node->children) {
        const auto grandchild = child.children.find(childKey);
        if (grandchild != child.children.end())
            picked[key] = grandchild->second.ToJson();
    }
    return DbSnapshot(path.LastKey(), picked.empty() ? "null" : picked.dump(),
                      std::to_string(node->version));
}

DbSnapshot MemoryJsonTree::Write(const DbPath& path, const nlohmann::json& value) {
    if (auto problem = path.ValueProblem(value))
        throw std::invalid_argument(*problem);
    std::lock_guard lock(_mutex);
    return WriteLocked(path, value);
}

MemoryJsonTree::WriteResult MemoryJsonTree::WriteIf(const DbPath& path, const nlohmann::json& value,
                                                    const std::string& expectedVersion,
                                                    DbSnapshot& current) {
    if (auto problem = path.ValueProblem(value))
        throw std::invalid_argument(*problem);
    std::lock_guard lock(_mutex);
    DbSnapshot now = SnapshotOf(path);
    if (now.Version() != expectedVersion) {
        current = std::move(now);
        return WriteResult::Conflict;
    }
    current = WriteLocked(path, value);
    return WriteResult::Written;
}

DbSnapshot MemoryJsonTree::WriteLocked(const DbPath& path, const nlohmann::json& value) {
    const std::uint64_t version = ++_lastVersion;
    // Walk down, stamping every node above the target; a leaf on the way becomes an object
    // (an array's elements become its children, keyed by index).
    std::vector<std::pair<Node*, const std::string*>> trail;
    Node* node = &_root;
    for (const auto& key : path.Keys()) {
        node->version = version;
        if (!node->leaf.is_null()) {
            if (node->leaf.is_array()) {
                for (std::size_t i = 0; i < node->leaf.size(); ++i) {
                    Node element = MakeNode(node->leaf[i], node->version);
                    if (element.Exists())
                        node->children.emplace(std::to_string(i), element);
                }
            }
            node->leaf = nullptr;
        }
        trail.emplace_back(node, &key);
        node = &node->children[key];
    }
    *node = MakeNode(value, version);
    // A node left without children is no node: prune upwards.
    for (auto step = trail.rbegin(); step != trail.rend(); ++step) {
        auto child = step->first->children.find(*step->second);
        if (child->second.Exists())
            break;
        step->first->children.erase(child);
    }
    return SnapshotOf(path);
}

}  // namespace truco
