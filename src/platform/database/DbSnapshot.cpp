/*
 * Holds the text of one read node and parses it anew on each call that looks inside, so a caller
 * needing the children repeatedly should keep the returned list.
 */
#include "platform/database/DbSnapshot.h"

#include <nlohmann/json.hpp>

namespace truco {

DbSnapshot::DbSnapshot(std::string key, std::string rawJson, std::string version)
    : key_(std::move(key)), rawJson_(std::move(rawJson)), version_(std::move(version)) {
    // Exists compares with "null", so an empty text must become that to count as absent.
    if (rawJson_.empty())
        rawJson_ = "null";
}

std::string DbSnapshot::Value() const {
    if (!Exists())
        return {};
    const auto node = nlohmann::json::parse(rawJson_, nullptr, false);
    if (node.is_string())
        return node.get<std::string>();
    return rawJson_;
}

std::vector<DbSnapshot> DbSnapshot::Children() const {
    std::vector<DbSnapshot> children;
    const auto node = nlohmann::json::parse(rawJson_, nullptr, false);
    if (node.is_object()) {
        // nlohmann's object keeps its keys sorted, which is the database's key order.
        for (const auto& [key, child] : node.items())
            children.emplace_back(key, child.dump(), "");
    } else if (node.is_array()) {
        // Elements go by index, so "10" follows "9" here, unlike in the text order of object keys.
        for (std::size_t i = 0; i < node.size(); ++i)
            children.emplace_back(std::to_string(i), node[i].dump(), "");
    }
    return children;
}

std::size_t DbSnapshot::ChildrenCount() const {
    const auto node = nlohmann::json::parse(rawJson_, nullptr, false);
    // The type check is needed because size() is 1 for a string or a number.
    return node.is_object() || node.is_array() ? node.size() : 0;
}

}  // namespace truco
