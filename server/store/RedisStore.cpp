#include "store/RedisStore.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>

#include "store/StoreDeadline.h"
#include "store/TreeRows.h"

namespace truco::server {
namespace {

constexpr char kJoin = '\x01';
constexpr char kPastJoin = '\x02';
constexpr char kInternalSpace = '\x02';
// A row is kept as one member of its group's sorted set: its key, this byte, its value. Keys
// hold no such byte, so members sort as their keys do and a key's member is found by range.
constexpr char kValueMark = '\0';
const std::string kIndexKey = "truco:groups";
// The health check answers within the load balancer's check timeout, even during a failover.
constexpr std::chrono::milliseconds kHealthWait{1500};

std::string Member(const std::string& key, const std::string& value) {
    return key + kValueMark + value;
}

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xF];
    }
    return hex;
}

// The key of the profile copy a group holds, or nothing when the group is no copy.
std::optional<std::string> CopyKeyOfGroup(const std::string& group) {
    const std::string prefix = TreeRows::RowKey(LeaderboardIndex::Copies()) + kJoin;
    if (group.size() <= prefix.size() || group.compare(0, prefix.size(), prefix) != 0 ||
        group.find(kJoin, prefix.size()) != std::string::npos) {
        return std::nullopt;
    }
    return group.substr(prefix.size());
}

unsigned BucketOf(const std::string& copyKey) {
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : copyKey) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash % RedisStore::kCopyBuckets;
}

std::string BucketTag(unsigned bucket) {
    return "{copies-" + std::to_string(bucket) + "}";
}

bool IsOk(const RedisReply& reply) {
    return reply && reply->type != REDIS_REPLY_ERROR;
}

std::size_t DepthOf(const std::string& rowKey) {
    std::size_t depth = 0;
    for (char c : rowKey) {
        depth += c == kJoin ? 1 : 0;
    }
    return depth;
}

// A room (under the rooms' root, whose name starts "Rooms", then its kind and its name) is three
// keys deep; every other group is two.
std::size_t GroupDepth(const std::string& rowKey) {
    if (rowKey.empty() || rowKey[0] == kInternalSpace) {
        return 2;
    }
    return rowKey.compare(0, 6, std::string(1, kJoin) + "Rooms") == 0 ? 3 : 2;
}

// A slot being moved or a replica taking over holds writes up for a moment: the waits grow until
// the deadline in force. False when it comes before the next try.
bool PauseBeforeRetry(int attempt) {
    return StoreDeadline::Pause(std::chrono::milliseconds(std::min(10 * (attempt + 1), 100)));
}

bool IsAsk(const RedisReply& reply) {
    return reply && reply->type == REDIS_REPLY_ERROR &&
           std::string_view(reply->str, reply->len).starts_with("ASK ");
}

// A group's key watched on the node that has it: its slot's owner, or, while an operator moves
// the slot, the node it moves to once the key is there. The owner then answers ASK, and the
// target serves the key only to a command that follows ASKING (a transaction keeps that from
// MULTI to EXEC).
class WatchedGroup {
  public:
    explicit WatchedGroup(RedisCluster::Lease lease) : lease_(std::move(lease)) {}

    // WATCH, following the key to the slot's target when its owner answers ASK.
    bool Watch(RedisCluster& cluster, const std::string& key) {
        auto watched = lease_->Command({"WATCH", key});
        if (IsAsk(watched)) {
            const std::string text(watched->str, watched->len);
            lease_.reset();
            lease_.emplace(cluster.LeaseNode(text.substr(text.rfind(' ') + 1)));
            asking_ = true;
            watched = Send({"WATCH", key});
        }
        return IsOk(watched);
    }
    // A command on the key, or MULTI.
    RedisReply Send(const std::vector<std::string>& args) {
        if (asking_) {
            lease_->Command({"ASKING"});
        }
        return lease_->Command(args);
    }
    RedisCluster::Lease& Lease() { return *lease_; }

  private:
    std::optional<RedisCluster::Lease> lease_;
    bool asking_ = false;
};

bool ReplicaCopied(RedisCluster::Lease& lease, std::chrono::milliseconds timeout) {
    auto copied = lease.Command({"WAIT", "1", std::to_string(timeout.count())});
    return IsOk(copied) && copied->type == REDIS_REPLY_INTEGER && copied->integer >= 1;
}

}  // namespace

RedisStore::RedisStore(Options options)
    : options_(std::move(options)),
      cluster_(RedisCluster::Options{options_.nodes, options_.timeout, options_.failoverWait}) {}

std::string RedisStore::GroupOf(const std::string& rowKey) {
    const std::size_t depth = GroupDepth(rowKey);
    std::size_t seen = 0;
    for (std::size_t i = 0; i < rowKey.size(); ++i) {
        if (rowKey[i] == kJoin && ++seen == depth + 1) {
            return rowKey.substr(0, i);
        }
    }
    return rowKey;
}

std::string RedisStore::GroupKey(const std::string& group) {
    if (const auto copyKey = CopyKeyOfGroup(group)) {
        return "truco:rows:" + BucketTag(BucketOf(*copyKey)) + Hex(group);
    }
    return "truco:rows:{" + Hex(group) + "}";
}

const std::string& RedisStore::IndexKey() {
    return kIndexKey;
}

std::string RedisStore::BoardKey(const LeaderboardIndex::Board& board, unsigned bucket) {
    return "truco:board:" + board.name + ":" + BucketTag(bucket);
}

// The copy's places on the boards as it was and as it becomes, moved in the copy's transaction.
void RedisStore::AddBoardChanges(const std::string& group, MapRows::Map& before,
                                 MapRows::Map& after,
                                 std::vector<std::vector<std::string>>& commands) const {
    const auto copyKey = CopyKeyOfGroup(group);
    if (!copyKey) {
        return;
    }
    const NodePath path = LeaderboardIndex::Copies().Child(*copyKey);
    MapRows oldRows(before);
    MapRows newRows(after);
    const auto oldText = TreeRows::Read(oldRows, path);
    const auto newText = TreeRows::Read(newRows, path);
    const auto oldCopy = oldText ? nlohmann::json::parse(*oldText, nullptr, false) : nullptr;
    const auto newCopy = newText ? nlohmann::json::parse(*newText, nullptr, false) : nullptr;
    const unsigned bucket = BucketOf(*copyKey);
    for (const auto& board : LeaderboardIndex::Boards()) {
        const auto oldOrder = LeaderboardIndex::OrderKey(board, *copyKey, oldCopy);
        const auto newOrder = LeaderboardIndex::OrderKey(board, *copyKey, newCopy);
        std::optional<std::string> oldMember;
        std::optional<std::string> newMember;
        if (oldOrder) {
            oldMember = Member(*oldOrder, *oldText);
        }
        if (newOrder) {
            newMember = Member(*newOrder, *newText);
        }
        if (oldMember == newMember) {
            continue;
        }
        if (oldMember) {
            commands.push_back({"ZREM", BoardKey(board, bucket), *oldMember});
        }
        if (newMember) {
            commands.push_back({"ZADD", BoardKey(board, bucket), "0", *newMember});
        }
    }
}

std::vector<BoardEntry> RedisStore::Leaderboard(const LeaderboardIndex::Board& board,
                                                std::size_t limit) {
    CheckOpen();
    const StoreDeadline deadline = StoreDeadline::Within(options_.failoverWait);
    if (limit == 0) {
        return {};
    }
    std::vector<std::string> members;
    for (unsigned bucket = 0; bucket < kCopyBuckets; ++bucket) {
        const std::string key = BoardKey(board, bucket);
        auto reply = cluster_.Command(key, {"ZRANGE", key, "0", std::to_string(limit - 1)});
        if (!IsOk(reply) || reply->type != REDIS_REPLY_ARRAY) {
            throw std::runtime_error("the Redis cluster did not give a board");
        }
        for (std::size_t i = 0; i < reply->elements; ++i) {
            members.emplace_back(reply->element[i]->str, reply->element[i]->len);
        }
    }
    // Order keys hold no value mark, so members sort by their order keys.
    const std::size_t kept = std::min(limit, members.size());
    std::partial_sort(members.begin(), members.begin() + static_cast<std::ptrdiff_t>(kept),
                      members.end());
    std::vector<BoardEntry> top;
    for (std::size_t i = 0; i < kept; ++i) {
        const auto mark = members[i].find(kValueMark);
        if (mark == std::string::npos) {
            continue;
        }
        top.push_back(
            {LeaderboardIndex::CopyKeyOf(members[i].substr(0, mark)), members[i].substr(mark + 1)});
    }
    return top;
}

void RedisStore::CheckOpen() const {
    if (closed_) {
        throw std::runtime_error("the Redis store is closed");
    }
}

std::vector<std::string> RedisStore::GroupsUnder(const std::string& rowKey) {
    if (DepthOf(rowKey) >= GroupDepth(rowKey)) {
        return {GroupOf(rowKey)};
    }
    auto reply = cluster_.Command(
        kIndexKey, {"ZRANGEBYLEX", kIndexKey, "[" + rowKey, "(" + rowKey + kPastJoin});
    if (!IsOk(reply) || reply->type != REDIS_REPLY_ARRAY) {
        throw std::runtime_error("the Redis cluster did not list the groups");
    }
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < reply->elements; ++i) {
        groups.emplace_back(reply->element[i]->str, reply->element[i]->len);
    }
    return groups;
}

namespace {

void ParseRows(const redisReply* reply, MapRows::Map& rows) {
    for (std::size_t i = 0; i < reply->elements; ++i) {
        const std::string member(reply->element[i]->str, reply->element[i]->len);
        const auto mark = member.find(kValueMark);
        if (mark != std::string::npos) {
            rows[member.substr(0, mark)] = member.substr(mark + 1);
        }
    }
}

}  // namespace

void RedisStore::LoadGroup(const std::string& group, MapRows::Map& rows) {
    const std::string key = GroupKey(group);
    auto reply = cluster_.Command(key, {"ZRANGE", key, "0", "-1"});
    if (!IsOk(reply) || reply->type != REDIS_REPLY_ARRAY) {
        throw std::runtime_error("the Redis cluster did not give a group's rows");
    }
    if (reply->elements == 0) {
        Unindex(group);
        return;
    }
    ParseRows(reply.get(), rows);
}

// The list of groups is written as durably as the groups: a group that its replica has but the
// list's replica has not would vanish from the reads above it with the list's primary.
void RedisStore::Index(const std::string& group) {
    bool copied = !options_.waitForReplica;
    auto reply = cluster_.Command(kIndexKey, {"ZADD", kIndexKey, "0", group},
                                  [&](RedisCluster::Lease& lease) {
                                      copied = ReplicaCopied(lease, options_.replicaTimeout);
                                  });
    if (!IsOk(reply)) {
        throw std::runtime_error("the Redis cluster did not index a group");
    }
    if (!copied) {
        throw std::runtime_error("no replica took the list of groups in time");
    }
}

void RedisStore::Unindex(const std::string& group) {
    cluster_.Command(kIndexKey, {"ZREM", kIndexKey, group});
    // A writer may have filled the group again since it was read empty: it stays listed then.
    const std::string key = GroupKey(group);
    auto exists = cluster_.Command(key, {"EXISTS", key});
    if (IsOk(exists) && exists->type == REDIS_REPLY_INTEGER && exists->integer > 0) {
        cluster_.Command(kIndexKey, {"ZADD", kIndexKey, "0", group});
    }
}

MapRows::Map RedisStore::LoadRowsUnder(const std::string& rowKey) {
    MapRows::Map rows;
    for (const auto& group : GroupsUnder(rowKey)) {
        LoadGroup(group, rows);
    }
    return rows;
}

std::optional<std::string> RedisStore::Read(const NodePath& path) {
    CheckOpen();
    const StoreDeadline deadline = StoreDeadline::Within(options_.failoverWait);
    auto rows = LoadRowsUnder(TreeRows::RowKey(path));
    MapRows table(rows);
    return TreeRows::Read(table, path);
}

std::vector<std::string> RedisStore::ChildKeys(const NodePath& path) {
    CheckOpen();
    const StoreDeadline deadline = StoreDeadline::Within(options_.failoverWait);
    auto rows = LoadRowsUnder(TreeRows::RowKey(path));
    MapRows table(rows);
    return TreeRows::ChildKeys(table, path);
}

CommitResult RedisStore::Commit(const WriteBatch& batch) {
    CheckOpen();
    const StoreDeadline deadline = StoreDeadline::Within(options_.failoverWait);
    std::set<std::string> groups;
    for (const auto& condition : batch.conditions) {
        for (auto& group : GroupsUnder(TreeRows::RowKey(condition.path))) {
            groups.insert(std::move(group));
        }
    }
    for (const auto& write : batch.writes) {
        for (auto& group : GroupsUnder(TreeRows::RowKey(write.path))) {
            groups.insert(std::move(group));
        }
    }
    for (int attempt = 0;; ++attempt) {
        if (auto result = TryCommit(batch, groups)) {
            return *result;
        }
        if (!PauseBeforeRetry(attempt)) {
            break;
        }
    }
    throw std::runtime_error("a write kept meeting other writes or a moving slot");
}

// One try: watches every group the batch touches, checks and applies the batch on a copy of
// their rows, and writes each group's changes in a transaction that fails if the group moved
// on since it was watched. Nothing when the try must be repeated.
std::optional<CommitResult> RedisStore::TryCommit(const WriteBatch& batch,
                                                  std::set<std::string>& groups) {
    std::map<std::string, WatchedGroup> leases;
    MapRows::Map before;
    auto unwatch = [&]() {
        for (auto& [group, watched] : leases) {
            watched.Lease().Command({"UNWATCH"});
        }
    };
    auto abandon = [&]() {
        unwatch();
        cluster_.RefreshSlots();
        return std::nullopt;
    };
    for (const auto& group : groups) {
        const std::string key = GroupKey(group);
        auto [it, added] =
            leases.emplace(group, WatchedGroup(cluster_.LeaseFor(RedisCluster::Slot(key))));
        auto& watched = it->second;
        if (!watched.Watch(cluster_, key)) {
            return abandon();
        }
        auto reply = watched.Send({"ZRANGE", key, "0", "-1"});
        if (!IsOk(reply) || reply->type != REDIS_REPLY_ARRAY) {
            return abandon();
        }
        ParseRows(reply.get(), before);
    }
    MapRows::Map after = before;
    MapRows table(after);
    CommitResult result = TreeRows::Apply(table, batch);
    if (!result.applied) {
        unwatch();
        return result;
    }
    // The changes, group by group.
    std::map<std::string, std::vector<std::vector<std::string>>> changes;
    for (const auto& [key, value] : before) {
        auto kept = after.find(key);
        if (kept == after.end() || kept->second != value) {
            const std::string group = GroupOf(key);
            changes[group].push_back({"ZREM", GroupKey(group), Member(key, value)});
        }
    }
    for (const auto& [key, value] : after) {
        auto was = before.find(key);
        if (was == before.end() || was->second != value) {
            const std::string group = GroupOf(key);
            changes[group].push_back({"ZADD", GroupKey(group), "0", Member(key, value)});
        }
    }
    for (auto& [group, commands] : changes) {
        AddBoardChanges(group, before, after, commands);
    }
    for (const auto& [group, commands] : changes) {
        if (!groups.contains(group)) {
            // The batch writes a group that was not watched: the next try watches it too.
            groups.insert(group);
            return abandon();
        }
    }
    // A new group is listed before it is written, so that readers find it at once, and again
    // after, in case a reader that saw it empty took it out of the list in between.
    std::set<std::string> fresh;
    try {
        for (const auto& [group, commands] : changes) {
            if (before.lower_bound(group) == before.end() ||
                GroupOf(before.lower_bound(group)->first) != group) {
                fresh.insert(group);
                Index(group);
            }
        }
    } catch (const std::exception&) {
        unwatch();
        throw;
    }
    std::vector<RedisCluster::Lease*> written;
    for (auto& [group, watched] : leases) {
        auto found = changes.find(group);
        if (found == changes.end()) {
            watched.Lease().Command({"UNWATCH"});
            continue;
        }
        if (!IsOk(watched.Send({"MULTI"}))) {
            return abandon();
        }
        for (const auto& command : found->second) {
            watched.Lease().Command(command);
        }
        auto executed = watched.Lease().Command({"EXEC"});
        if (!executed || executed->type != REDIS_REPLY_ARRAY) {
            // Another writer came first, or the slot moved: nothing of this group was written.
            if (written.empty()) {
                return abandon();
            }
            throw std::runtime_error("a write over several groups was cut short");
        }
        written.push_back(&watched.Lease());
    }
    for (const auto& group : fresh) {
        Index(group);
    }
    if (options_.waitForReplica) {
        for (auto* lease : written) {
            if (!ReplicaCopied(*lease, options_.replicaTimeout)) {
                throw std::runtime_error("no replica took the write in time");
            }
        }
    }
    return result;
}

bool RedisStore::Healthy() {
    if (closed_) {
        return false;
    }
    try {
        const StoreDeadline deadline = StoreDeadline::Within(kHealthWait);
        auto reply = cluster_.Command(kIndexKey, {"PING"});
        return IsOk(reply);
    } catch (const std::exception&) {
        return false;
    }
}

void RedisStore::Close() {
    closed_ = true;
}

}  // namespace truco::server
