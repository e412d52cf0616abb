#pragma once

#include <map>
#include <shared_mutex>
#include <string>

#include "store/MapRows.h"
#include "store/Store.h"

namespace truco::server {

// The tree in the process's memory, lost when it stops: for tests and throw-away servers.
class MemoryStore final : public Store {
  public:
    std::optional<std::string> Read(const NodePath& path) override;
    std::vector<std::string> ChildKeys(const NodePath& path) override;
    CommitResult Commit(const WriteBatch& batch) override;
    std::vector<BoardEntry> Leaderboard(const LeaderboardIndex::Board& board,
                                        std::size_t limit) override;
    bool Healthy() override { return true; }
    void Close() override {}

  private:
    std::shared_mutex mutex_;
    MapRows::Map rows_;
};

}  // namespace truco::server
