#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/CommitResult.h"
#include "store/NodePath.h"
#include "store/RowTable.h"
#include "store/WriteBatch.h"

namespace truco::server {

// One place on a board: the profile copy's key and its compact JSON text.
struct BoardEntry {
    std::string key;
    std::string copy;
    friend bool operator==(const BoardEntry&, const BoardEntry&) = default;
};

// The three boards of the leaderboards, kept in order as the profile copies are written, so that
// the first places are read without reading every copy. A copy is on a board while the board's
// score is above 0; higher scores come first, then fewer games, then the copy's key in byte order
// (the order in which a read of all copies lists them).
class LeaderboardIndex {
  public:
    struct Board {
        std::string name;
        std::string score;  // descending
        std::string tie;    // ascending
    };

    // The places a board answers at most.
    static constexpr std::size_t kTop = 100;

    static const std::vector<Board>& Boards();
    static const Board* Find(const std::string& name);
    // The node whose children are the profile copies.
    static const NodePath& Copies();

    // The copy's order key on the board: sorts as the board orders its copies, unique to the
    // copy (it ends with the copy's key); nothing when the copy is not on the board.
    static std::optional<std::string> OrderKey(const Board& board, const std::string& copyKey,
                                               const nlohmann::json& copy);
    // The copy's key at the end of an order key.
    static std::string CopyKeyOf(const std::string& orderKey);

    // For the stores over rows: applies the batch as TreeRows does and keeps the boards' rows
    // (in the internal space) right in the same transaction.
    static CommitResult Apply(RowTable& rows, const WriteBatch& batch);
    // The first places of the board from the rows.
    static std::vector<BoardEntry> Top(RowTable& rows, const Board& board, std::size_t limit);
    // Writes the boards' rows afresh from the copies, for rows kept before the boards were.
    // Does nothing when they are there already.
    static void BuildIfMissing(RowTable& rows);

  private:
    static std::vector<std::string> TouchedCopies(RowTable& rows, const WriteBatch& batch);
    static std::vector<std::string> RowsOf(RowTable& rows, const std::string& copyKey);
};

}  // namespace truco::server
