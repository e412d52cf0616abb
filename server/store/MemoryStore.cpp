#include "store/MemoryStore.h"

#include <mutex>

#include "store/LeaderboardIndex.h"
#include "store/MapRows.h"
#include "store/TreeRows.h"

namespace truco::server {

std::optional<std::string> MemoryStore::Read(const NodePath& path) {
    std::shared_lock lock(mutex_);
    MapRows rows(rows_);
    return TreeRows::Read(rows, path);
}

std::vector<std::string> MemoryStore::ChildKeys(const NodePath& path) {
    std::shared_lock lock(mutex_);
    MapRows rows(rows_);
    return TreeRows::ChildKeys(rows, path);
}

std::vector<BoardEntry> MemoryStore::Leaderboard(const LeaderboardIndex::Board& board,
                                                 std::size_t limit) {
    std::shared_lock lock(mutex_);
    MapRows rows(rows_);
    return LeaderboardIndex::Top(rows, board, limit);
}

CommitResult MemoryStore::Commit(const WriteBatch& batch) {
    std::unique_lock lock(mutex_);
    // The batch's values are JSON already, so applying it cannot stop halfway short of
    // running out of memory: no undo log is needed for all-or-none.
    MapRows rows(rows_);
    return LeaderboardIndex::Apply(rows, batch);
}

}  // namespace truco::server
