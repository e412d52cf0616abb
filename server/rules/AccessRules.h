#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/ValueSchema.h"
#include "store/NodePath.h"

namespace truco::server {

// Who may read and write where, and the form of every value, as the rules file says. The file
// is a tree of nodes named like the tree's keys ("$name" stands for any key, limited by the
// pattern in ".key"); ".read" and ".write" ("signedIn", "owner" or "none") hold for the node
// and everything under it until a deeper node says otherwise; ".value" names the record or
// plain form that a value at the node must have. Only signed-in users ever get this far.
class AccessRules {
  public:
    enum class Access { None, SignedIn, Owner };

    struct WriteCheck {
        int status = 200;
        std::string message;
        // Nodes that belong to the user who first wrote them and that this write touches.
        std::vector<NodePath> ownedNodes;
        bool Allowed() const { return status == 200; }
    };

    static AccessRules Parse(const nlohmann::json& rules);
    static AccessRules Load(const std::filesystem::path& file);

    bool MayRead(const NodePath& path) const;
    // Whether the value (none: removal) may be written at the path, checked whole.
    WriteCheck CheckWrite(const NodePath& path, const std::optional<nlohmann::json>& value) const;

  private:
    struct Node {
        std::string name;
        std::optional<std::regex> keyPattern;
        std::optional<Access> read;
        std::optional<Access> write;
        std::shared_ptr<const ValueSchema> value;
        std::string valueName;
        std::map<std::string, Node> named;
        std::vector<Node> wildcards;
        bool ownerBelow = false;

        const Node* ChildFor(const std::string& key) const;
    };

    static Node ParseNode(const std::string& name, const nlohmann::json& description,
                          const std::map<std::string, std::regex>& formats,
                          const std::map<std::string, std::shared_ptr<const ValueSchema>>& records);
    static std::optional<std::string> CheckValue(const Node& rule, const nlohmann::json& value,
                                                 const NodePath& path);

    Node root_;
};

}  // namespace truco::server
