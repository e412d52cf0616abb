/*
 * Keeps a JSON document as nested nodes, each holding either a leaf value or children, and answers
 * reads and writes with snapshots. The public methods take _mutex once and then use helpers that
 * expect it to be held. Writes build a cleaned subtree, put it in place and prune emptied
 * ancestors, so reads never meet an empty node. A snapshot's version comes from its text, which is
 * what WriteIf compares.
 */
#include "platform/database/MemoryJsonTree.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace truco {

namespace {

bool IsEmptyContainer(const nlohmann::json& value) {
    return (value.is_object() || value.is_array()) && value.empty();
}

// FNV-1a over the text: the same on every run, so a replayed match sees the same versions.
std::string Digest(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // The cast gives the same digest whether char is signed or not; a sign-extended byte would
        // change the upper bits too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    static constexpr char HEX[] = "0123456789abcdef";
    std::string digest(16, '0');
    // Fills the digits from the right, four bits at a time, so a hash of 0x1a would end in "1a"
    // after fourteen zeros. The fixed length of 16 keeps a digest from ever equaling "0", the
    // version of an absent node.
    for (int i = 15; i >= 0; --i, hash >>= 4)
        digest[static_cast<std::size_t>(i)] = HEX[hash & 0xf];
    return digest;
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

// Children are built first and kept only if they exist, so emptiness travels upwards:
// {"a":{"b":null},"c":1} keeps just c. An array is stored whole as a leaf, with its elements
// untouched.
MemoryJsonTree::Node MemoryJsonTree::MakeNode(const nlohmann::json& value) {
    Node node;
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            Node made = MakeNode(child);
            if (made.Exists())
                node.children.emplace(key, std::move(made));
        }
    } else if (!IsEmptyContainer(value)) {
        node.leaf = value;
    }
    return node;
}

DbSnapshot MemoryJsonTree::SnapshotOf(const std::string& key, const nlohmann::json& value) {
    if (value.is_null())
        return DbSnapshot(key, "null", "0");
    std::string text = value.dump();
    std::string version = Digest(text);
    return DbSnapshot(key, std::move(text), std::move(version));
}

// Follows children only, so a path into an array finds nothing here. The last check matters for
// the root, which is there even when the tree is empty.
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
    if (const Node* node = Find(path))
        return SnapshotOf(path.LastKey(), node->ToJson());
    // A path into an array reads the element, as the hosted tree does.
    if (!path.IsRoot()) {
        const Node* parent = Find(path.Parent());
        const std::string& key = path.LastKey();
        // At most nine digits are accepted, so the index is at most 999999999 and std::stoul
        // cannot overflow, even where unsigned long has 32 bits.
        if (parent != nullptr && parent->leaf.is_array() && key.size() < 10 &&
            key.find_first_not_of("0123456789") == std::string::npos) {
            const std::size_t index = std::stoul(key);
            if (index < parent->leaf.size())
                return SnapshotOf(key, parent->leaf[index]);
        }
    }
    return DbSnapshot(path.LastKey(), "null", "0");
}

DbSnapshot MemoryJsonTree::Read(const DbPath& path) const {
    std::lock_guard lock(_mutex);
    return SnapshotOf(path);
}

DbSnapshot MemoryJsonTree::ReadChildOfEach(const DbPath& path, const std::string& childKey) const {
    std::lock_guard lock(_mutex);
    const Node* node = Find(path);
    nlohmann::json picked = nlohmann::json::object();
    if (node != nullptr) {
        for (const auto& [key, child] : node->children) {
            const auto grandchild = child.children.find(childKey);
            if (grandchild != child.children.end())
                picked[key] = grandchild->second.ToJson();
        }
    }
    // With nothing picked the answer is null with version "0". Otherwise the version is a digest
    // of the picked object, not of the node, so it is no basis for a conditional write to the
    // node.
    return SnapshotOf(path.LastKey(), picked.empty() ? nlohmann::json() : picked);
}

DbSnapshot MemoryJsonTree::Write(const DbPath& path, const nlohmann::json& value) {
    // Checked before the lock and before any change, so a refused value leaves the tree as it was.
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
    // Comparing and writing under one lock is what makes the condition hold: if two clients both
    // create a node with "0", the second sees the first one's digest and gets Conflict.
    DbSnapshot now = SnapshotOf(path);
    if (now.Version() != expectedVersion) {
        current = std::move(now);
        return WriteResult::Conflict;
    }
    current = WriteLocked(path, value);
    return WriteResult::Written;
}

// The caller must hold _mutex, which cannot be locked twice by one thread.
DbSnapshot MemoryJsonTree::WriteLocked(const DbPath& path, const nlohmann::json& value) {
    // Walk down; a leaf on the way becomes an object (an array's elements become its children,
    // keyed by index).
    std::vector<std::pair<Node*, const std::string*>> trail;
    Node* node = &_root;
    for (const auto& key : path.Keys()) {
        if (!node->leaf.is_null()) {
            if (node->leaf.is_array()) {
                for (std::size_t i = 0; i < node->leaf.size(); ++i) {
                    Node element = MakeNode(node->leaf[i]);
                    if (element.Exists())
                        node->children.emplace(std::to_string(i), element);
                }
            }
            // A node has a leaf or children, never both. A leaf left here would come back from
            // ToJson once the children were pruned.
            node->leaf = nullptr;
        }
        trail.emplace_back(node, &key);
        // Creates missing nodes on the way, even for a removal; the pruning below takes them out
        // again. Map elements do not move on insertion, so the pointers in trail stay valid.
        node = &node->children[key];
    }
    *node = MakeNode(value);
    // A node left without children is no node: prune upwards.
    for (auto step = trail.rbegin(); step != trail.rend(); ++step) {
        auto child = step->first->children.find(*step->second);
        // The first child that exists ends the pruning, since its ancestors then have a child and
        // exist too. Removing the only leaf at a/b/c takes out c, b and a in turn.
        if (child->second.Exists())
            break;
        step->first->children.erase(child);
    }
    return SnapshotOf(path);
}

}  // namespace truco
