#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/CommitResult.h"
#include "store/LeaderboardIndex.h"
#include "store/NodePath.h"
#include "store/WriteBatch.h"

namespace truco::server {

// Where the tree is kept. Kept narrow on purpose, so that a backend spread over many machines
// can offer it: whole subtrees are read and written, a write removes the subtree it replaces,
// and a batch may depend on the versions of nodes (see NodeVersion). Every call may come from
// any thread at once. An acknowledged Commit is durable as far as the backend promises.
class Store {
  public:
    virtual ~Store() = default;

    // The subtree at the path as compact JSON text with children in key order (the text
    // nlohmann::json's dump() gives); nothing when the node is absent.
    virtual std::optional<std::string> Read(const NodePath& path) = 0;
    // The keys of the node's children in key order; none for a leaf or an absent node.
    virtual std::vector<std::string> ChildKeys(const NodePath& path) = 0;
    // Applies the batch as one transaction when all its conditions hold.
    virtual CommitResult Commit(const WriteBatch& batch) = 0;
    // The first places of a board of the leaderboards, from the order the store keeps as the
    // profile copies are written (never from reading every copy).
    virtual std::vector<BoardEntry> Leaderboard(const LeaderboardIndex::Board& board,
                                                std::size_t limit) = 0;
    // True while the store answers.
    virtual bool Healthy() = 0;
    // Finishes what is in flight and releases the storage; later calls throw.
    virtual void Close() = 0;
};

}  // namespace truco::server
