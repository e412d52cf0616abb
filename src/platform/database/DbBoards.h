#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/database/DbSnapshot.h"

namespace truco {

// One board of an ordered query over the children of a node: the children whose Score field is
// an integer above 0, higher scores first, then lower Tie fields, then the children's keys in
// byte order (the order in which a read of the node lists them).
struct DbBoardOrder {
    std::string Name;
    std::string Score;
    std::string Tie;
};

// One place on a board: the child's key and its subtree as compact JSON.
struct DbBoardPlace {
    std::string Key;
    std::string RawJson;
    friend bool operator==(const DbBoardPlace&, const DbBoardPlace&) = default;
};

// The answer of RealtimeDatabase::GetBoards, in the text a truco-db server sends it:
// {"<board>": {"score": "<field>", "tie": "<field>", "top": [{"key": ..., "copy": ...}, ...]}}.
class DbBoards {
  public:
    // The places a board answers at most.
    static constexpr std::size_t TOP = 100;

    // The boards sorted here from a read of the whole node, for a database that keeps none.
    static std::string FromNode(const DbSnapshot& node, const std::vector<DbBoardOrder>& orders);
    // The places of each board asked for, in the order of the orders; nothing when the answer
    // is not such a text or holds a board of another order.
    static std::optional<std::vector<std::vector<DbBoardPlace>>> Parse(
        const std::string& rawJson, const std::vector<DbBoardOrder>& orders);
};

}  // namespace truco
