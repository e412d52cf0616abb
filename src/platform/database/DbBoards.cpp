/*
 * Ranks the children of a node into boards and reads such boards back. FromNode writes one JSON
 * object with a board for each order, and BoardText filters, sorts and cuts the children for it.
 * Parse turns a text of that shape into places and gives up on the whole answer when one board
 * does not fit its order. GetBoards joins a plain read to FromNode, so its caller gets a text that
 * Parse accepts.
 */
#include "platform/database/DbBoards.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/database/RealtimeDatabase.h"

namespace truco {

namespace {

// Gives nothing for a missing field, a text or a floating-point number such as 5.0, so a child
// with an unusable field drops out of the board instead of failing it.
std::optional<std::int64_t> IntegerField(const nlohmann::json& child, const std::string& name) {
    if (!child.is_object())
        return std::nullopt;
    const auto found = child.find(name);
    if (found == child.end() || !found->is_number_integer())
        return std::nullopt;
    // The parser keeps non-negative integers as unsigned. One above 9223372036854775807 does not
    // fit the signed type, so it counts as no integer.
    if (found->is_number_unsigned() &&
        found->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return found->get<std::int64_t>();
}

bool HasText(const nlohmann::json& object, const char* name, const std::string& text) {
    const auto found = object.find(name);
    return found != object.end() && found->is_string() && found->get<std::string>() == text;
}

struct Ranked {
    std::int64_t score;
    std::int64_t tie;
    // Points into the vector given to BoardText, which must stay unchanged while the ranking is in
    // use.
    const DbSnapshot* child;
};

std::string BoardText(const DbBoardOrder& order, const std::vector<DbSnapshot>& children) {
    std::vector<Ranked> kept;
    for (const auto& child : children) {
        const auto value = nlohmann::json::parse(child.GetRawJsonValue(), nullptr, false);
        const auto score = IntegerField(value, order.Score);
        const auto tie = IntegerField(value, order.Tie);
        if (score && tie && *score > 0)
            kept.push_back({*score, *tie, &child});
    }
    // Children come in key order, and a stable sort keeps it among equals.
    std::stable_sort(kept.begin(), kept.end(), [](const Ranked& a, const Ranked& b) {
        // Scores 5, 9, 5 with ties 2, 7, 1 come out as 9 (tie 7), 5 (tie 1), 5 (tie 2).
        if (a.score != b.score)
            return a.score > b.score;
        return a.tie < b.tie;
    });
    std::string top;
    for (std::size_t i = 0; i < kept.size() && i < DbBoards::TOP; ++i) {
        top += top.empty() ? "" : ",";
        // The child's text goes in unquoted, so the copy is a JSON subtree and not a string; the
        // key needs dump for its quotes and escapes.
        top += "{\"key\":" + nlohmann::json(kept[i].child->Key()).dump() +
               ",\"copy\":" + kept[i].child->GetRawJsonValue() + "}";
    }
    return nlohmann::json(order.Name).dump() + ":{\"score\":" + nlohmann::json(order.Score).dump() +
           ",\"tie\":" + nlohmann::json(order.Tie).dump() + ",\"top\":[" + top + "]}";
}

}  // namespace

std::string DbBoards::FromNode(const DbSnapshot& node, const std::vector<DbBoardOrder>& orders) {
    const auto children = node.Children();
    std::string text = "{";
    for (const auto& order : orders) {
        text += text.size() > 1 ? "," : "";
        text += BoardText(order, children);
    }
    return text + "}";
}

std::optional<std::vector<std::vector<DbBoardPlace>>> DbBoards::Parse(
    const std::string& rawJson, const std::vector<DbBoardOrder>& orders) {
    const auto answer = nlohmann::json::parse(rawJson, nullptr, false);
    if (!answer.is_object())
        return std::nullopt;
    std::vector<std::vector<DbBoardPlace>> boards;
    for (const auto& order : orders) {
        const auto board = answer.find(order.Name);
        // A board sorted by other fields is refused even under the right name. The contains check
        // must precede the indexing, because a const json may not be indexed by an absent key.
        if (board == answer.end() || !board->is_object() ||
            !HasText(*board, "score", order.Score) || !HasText(*board, "tie", order.Tie) ||
            !board->contains("top") || !(*board)["top"].is_array())
            return std::nullopt;
        std::vector<DbBoardPlace> places;
        for (const auto& place : (*board)["top"]) {
            if (!place.is_object() || !place.contains("key") || !place["key"].is_string() ||
                !place.contains("copy"))
                return std::nullopt;
            places.push_back({place["key"].get<std::string>(), place["copy"].dump()});
        }
        boards.push_back(std::move(places));
    }
    return boards;
}

// A database that keeps no boards reads the whole node and sorts it here.
void RealtimeDatabase::GetBoards(const std::string& path, std::vector<DbBoardOrder> orders,
                                 Continuation done) {
    GetValue(path, [orders = std::move(orders), done = std::move(done)](const DbOutcome& read) {
        if (!read.IsCompleted()) {
            done(read);
            return;
        }
        const DbSnapshot& node = read.Snapshot;
        // The boards are computed, not stored, so they carry version "0" instead of the node's
        // own. A node without children still completes, with an empty top for each order.
        done(DbOutcome{DbOutcomeKind::Completed,
                       DbSnapshot(node.Key(), DbBoards::FromNode(node, orders), "0"),
                       {}});
    });
}

}  // namespace truco
