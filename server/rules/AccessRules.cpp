/*
 * Builds a tree of rule nodes from the rules JSON and answers each read or write by walking it
 * along the path. An access word holds downwards until a deeper node replaces it, so both walks
 * carry the last one met and start from None when the root says nothing. CheckWrite does not know
 * the user: it returns the node whose owner matters, and the caller has to compare that owner with
 * the writer before committing.
 */
#include "rules/AccessRules.h"

#include <fstream>
#include <stdexcept>

namespace truco::server {
namespace {

AccessRules::Access ParseAccess(const nlohmann::json& text) {
    const auto value = text.get<std::string>();
    if (value == "signedIn") {
        return AccessRules::Access::SignedIn;
    }
    if (value == "owner") {
        return AccessRules::Access::Owner;
    }
    if (value == "none") {
        return AccessRules::Access::None;
    }
    // An unknown word stops the load, so a misspelt rule cannot pass for some other access.
    throw std::invalid_argument("unknown access " + value + " (signedIn, owner or none)");
}

std::string Shown(const NodePath& path) {
    return path.IsRoot() ? "/" : path.Text();
}

}  // namespace

const AccessRules::Node* AccessRules::Node::ChildFor(const std::string& key) const {
    // An exact name wins over the wildcards. Among those the first match wins, and regex_match
    // needs the pattern to cover the whole key.
    if (const auto found = named.find(key); found != named.end()) {
        return &found->second;
    }
    for (const auto& wildcard : wildcards) {
        if (!wildcard.keyPattern || std::regex_match(key, *wildcard.keyPattern)) {
            return &wildcard;
        }
    }
    return nullptr;
}

AccessRules AccessRules::Parse(const nlohmann::json& rules) {
    const auto formatList = rules.value("formats", nlohmann::json::object());
    const auto recordList = rules.value("records", nlohmann::json::object());
    std::map<std::string, std::regex> formats;
    for (const auto& [name, pattern] : formatList.items()) {
        formats.emplace(name, std::regex(pattern.get<std::string>(), std::regex::ECMAScript));
    }
    std::map<std::string, std::shared_ptr<const ValueSchema>> records;
    // The JSON object is walked in name order, not file order, so while a record is parsed the map
    // holds only records whose names sort before it.
    for (const auto& [name, description] : recordList.items()) {
        records.emplace(name, ValueSchema::Parse(description, formats, records));
    }
    AccessRules parsed;
    // Formats and records may be left out, but at() throws when there is no "tree".
    parsed.root_ = ParseNode("", rules.at("tree"), formats, records);
    return parsed;
}

AccessRules AccessRules::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read the rules file " + file.string());
    }
    try {
        return Parse(nlohmann::json::parse(in));
    } catch (const std::exception& error) {
        throw std::runtime_error("the rules file " + file.string() + " is wrong: " + error.what());
    }
}

AccessRules::Node AccessRules::ParseNode(
    const std::string& name, const nlohmann::json& description,
    const std::map<std::string, std::regex>& formats,
    const std::map<std::string, std::shared_ptr<const ValueSchema>>& records) {
    Node node;
    node.name = name;
    for (const auto& [key, child] : description.items()) {
        if (key == ".read") {
            node.read = ParseAccess(child);
        } else if (key == ".write") {
            node.write = ParseAccess(child);
        } else if (key == ".key") {
            node.keyPattern = std::regex(child.get<std::string>(), std::regex::ECMAScript);
        } else if (key == ".value") {
            node.valueName = child.is_string() ? child.get<std::string>() : "value";
            node.value = ValueSchema::Parse(child, formats, records);
        } else if (key.starts_with(".")) {
            throw std::invalid_argument("unknown rule " + key);
        } else {
            Node parsed = ParseNode(key, child, formats, records);
            // Tells of owner rules strictly below this node. With the owner rule on "$b" under
            // "a", the flag is set on "a" and not on "$b", so CheckWrite refuses a write at a but
            // not at a/x. It must be read before `parsed` is moved away.
            node.ownerBelow = node.ownerBelow || parsed.ownerBelow || parsed.write == Access::Owner;
            if (key.starts_with("$")) {
                node.wildcards.push_back(std::move(parsed));
            } else {
                node.named.emplace(key, std::move(parsed));
            }
        }
    }
    // CheckValue relies on this: where a node has a value form, it never looks at children.
    if (node.value && (!node.named.empty() || !node.wildcards.empty())) {
        throw std::invalid_argument("node " + name + " has both a value and children");
    }
    return node;
}

bool AccessRules::MayRead(const NodePath& path) const {
    const Node* rule = &root_;
    Access read = root_.read.value_or(Access::None);
    for (const auto& key : path.keys) {
        rule = rule->ChildFor(key);
        if (!rule) {
            break;
        }
        // A deeper rule replaces the inherited one in either direction, granting or withdrawing.
        read = rule->read.value_or(read);
    }
    return read != Access::None;
}

AccessRules::WriteCheck AccessRules::CheckWrite(const NodePath& path,
                                                const std::optional<nlohmann::json>& value) const {
    const Node* rule = &root_;
    Access write = root_.write.value_or(Access::None);
    std::optional<NodePath> ownedAt;
    NodePath walked;
    for (const auto& key : path.keys) {
        // Tested before each step down, so a path that ends at the value passes and one that goes
        // inside it is refused.
        if (rule->value) {
            return {400,
                    Shown(path) + ": the " + rule->valueName + " at " + Shown(walked) +
                        " is written whole",
                    {}};
        }
        const Node* child = rule->ChildFor(key);
        if (!child) {
            // A key unknown directly under the root, with no write access there, is answered as
            // forbidden and not as malformed.
            if (write == Access::None && walked.IsRoot()) {
                return {403, "no writes at " + Shown(path), {}};
            }
            return {400, "'" + key + "' is not allowed under " + Shown(walked), {}};
        }
        rule = child;
        walked.keys.push_back(key);
        if (rule->write) {
            write = *rule->write;
            // Remembers where the rule stands, not where the write goes: with the owner rule at
            // a/x, writing a/x/c yields a/x. A deeper rule of another kind clears it.
            ownedAt = write == Access::Owner ? std::optional(walked) : std::nullopt;
        }
    }
    if (write == Access::None) {
        return {403, "no writes at " + Shown(path), {}};
    }
    // A node is replaced whole, so writing above a node that belongs to a user would replace
    // it too, whoever the writer is.
    if (rule->ownerBelow) {
        return {403, "writing " + Shown(path) + " would replace nodes of other users", {}};
    }
    WriteCheck check;
    if (ownedAt) {
        check.ownedNodes.push_back(*ownedAt);
    }
    // A null counts as a removal and has no form to check; the access checks above have applied to
    // it already.
    if (value && !value->is_null()) {
        if (auto wrong = CheckValue(*rule, *value, path)) {
            return {400, *wrong, {}};
        }
    }
    return check;
}

std::optional<std::string> AccessRules::CheckValue(const Node& rule, const nlohmann::json& value,
                                                   const NodePath& path) {
    if (rule.value) {
        if (auto wrong = rule.value->Check(value, rule.valueName)) {
            return Shown(path) + ": " + *wrong;
        }
        return std::nullopt;
    }
    if (!value.is_object()) {
        return Shown(path) + " must be an object";
    }
    // Descends through the same ChildFor as a path does, so a child meets the same form whether it
    // is written alone or inside its parent. The first fault found ends the check.
    for (const auto& [key, child] : value.items()) {
        const Node* childRule = rule.ChildFor(key);
        if (!childRule) {
            return "'" + key + "' is not allowed under " + Shown(path);
        }
        // Skipped only after its key was found, so even a null may not stand under a key the rules
        // don't know.
        if (child.is_null()) {
            continue;
        }
        if (auto wrong = CheckValue(*childRule, child, path.Child(key))) {
            return wrong;
        }
    }
    return std::nullopt;
}

}  // namespace truco::server
