#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/database/DbPath.h"
#include "platform/database/DbSnapshot.h"

namespace truco {

// One JSON tree held in the process, shared by every database client that plays on it (four
// devices of a test match share one). A node's version is a digest of its compact JSON text, as
// the server's is: any change under the node changes it, and writing the same value again does
// not, so a conditional write loses nothing that another device wrote. As in the hosted tree,
// an object without children and an empty array are no node at all, and a null child of an
// object written is left out. Safe from any thread.
class MemoryJsonTree {
  public:
    enum class WriteResult { Written, Conflict };

    DbSnapshot Read(const DbPath& path) const;
    // For each child of the node, only that child's child named childKey.
    DbSnapshot ReadChildOfEach(const DbPath& path, const std::string& childKey) const;
    // Replaces the node (null removes it) and answers the node after the write. Throws
    // std::invalid_argument when the value holds a bad key or goes too deep.
    DbSnapshot Write(const DbPath& path, const nlohmann::json& value);
    // Writes only when the node's version is still expectedVersion; otherwise leaves the tree
    // alone and sets current to the node as it is.
    WriteResult WriteIf(const DbPath& path, const nlohmann::json& value,
                        const std::string& expectedVersion, DbSnapshot& current);

  private:
    struct Node {
        nlohmann::json leaf;  // a string, number, bool or array; null for an object node
        std::map<std::string, Node> children;

        bool Exists() const { return !leaf.is_null() || !children.empty(); }
        nlohmann::json ToJson() const;
    };

    static Node MakeNode(const nlohmann::json& value);
    static DbSnapshot SnapshotOf(const std::string& key, const nlohmann::json& value);
    const Node* Find(const DbPath& path) const;
    DbSnapshot SnapshotOf(const DbPath& path) const;
    DbSnapshot WriteLocked(const DbPath& path, const nlohmann::json& value);

    mutable std::mutex _mutex;
    Node _root;
};

}  // namespace truco
