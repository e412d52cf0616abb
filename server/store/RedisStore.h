#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "store/MapRows.h"
#include "store/RedisCluster.h"
#include "store/Store.h"

namespace truco::server {

// The tree on a Redis Cluster, shared by any number of servers. The rows (see TreeRows) are
// grouped: a room's whole subtree (<rooms' root>/<kind>/<name>) and every other node two keys
// below the root (a profile copy, an account) keep their rows in one sorted set, whose hash tag
// puts it in one slot, so a batch on one group is one transaction on one node (WATCH, then MULTI).
// An index set lists the groups for reads above them; it may name a group that is gone, and such
// entries are taken out when they are read. A batch over several groups is checked as a whole but
// written group by group.
//
// The profile copies share their hash tags with the leaderboards: each copy falls in one of a few
// buckets, and every bucket keeps one sorted set per board whose members sort as the board orders
// its copies (the order key, then the copy's text). A copy and its places on the boards are
// written in the same transaction; the first places of a board are the first members of the
// buckets' sets, merged.
class RedisStore final : public Store {
  public:
    struct Options {
        std::vector<std::string> nodes;
        std::chrono::milliseconds timeout{2000};
        // Acknowledge a write only once a replica has it, so that it survives the loss of its
        // primary; costs a round trip from the primary to its replica on every write.
        bool waitForReplica = true;
        std::chrono::milliseconds replicaTimeout{1000};
        // How long a call waits out a failover or a moving slot before it fails, unless the
        // deadline of the request it serves (see StoreDeadline) comes first.
        std::chrono::milliseconds failoverWait{6000};
    };

    explicit RedisStore(Options options);

    std::optional<std::string> Read(const NodePath& path) override;
    std::vector<std::string> ChildKeys(const NodePath& path) override;
    CommitResult Commit(const WriteBatch& batch) override;
    std::vector<BoardEntry> Leaderboard(const LeaderboardIndex::Board& board,
                                        std::size_t limit) override;
    bool Healthy() override;
    void Close() override;

    // The group a row belongs to: a prefix of its key.
    static std::string GroupOf(const std::string& rowKey);
    // The sorted set that keeps a group's rows.
    static std::string GroupKey(const std::string& group);
    // The sorted set that lists the groups.
    static const std::string& IndexKey();
    // The buckets of the profile copies, and the sorted set of one board in one bucket.
    static constexpr unsigned kCopyBuckets = 16;
    static std::string BoardKey(const LeaderboardIndex::Board& board, unsigned bucket);

  private:
    void CheckOpen() const;
    // The groups whose rows may lie under the row key (its own when it is deep enough).
    std::vector<std::string> GroupsUnder(const std::string& rowKey);
    void LoadGroup(const std::string& group, MapRows::Map& rows);
    void Index(const std::string& group);
    void Unindex(const std::string& group);
    std::optional<CommitResult> TryCommit(const WriteBatch& batch, std::set<std::string>& groups);
    MapRows::Map LoadRowsUnder(const std::string& rowKey);
    void AddBoardChanges(const std::string& group, MapRows::Map& before, MapRows::Map& after,
                         std::vector<std::vector<std::string>>& commands) const;

    Options options_;
    RedisCluster cluster_;
    std::atomic<bool> closed_{false};
};

}  // namespace truco::server
