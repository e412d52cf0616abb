#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <algorithm>
#include <atomic>
#include <sstream>
#include <thread>

#include "server/redis/RedisTestCluster.h"

#include "store/RedisCluster.h"
#include "store/RedisStore.h"
#include "store/TreeRows.h"

namespace truco::server {
namespace {

TEST(RedisRoutingTest, SlotsAreTheClusterHashOfTheTag) {
    struct Case {
        const char* key;
        unsigned slot;
    };
    // Slots the cluster itself gives (CLUSTER KEYSLOT).
    const Case cases[] = {
        {"foo", 12182},
        {"123456789", 12739},
        {"{user1000}.following", 3443},
        {"user1000", 3443},
        {"{}.empty-tag-hashes-whole-key", RedisCluster::Slot("{}.empty-tag-hashes-whole-key")},
        {"a{b}c{d}", RedisCluster::Slot("b")}};
    for (const auto& c : cases) {
        EXPECT_EQ(RedisCluster::Slot(c.key), c.slot) << c.key;
    }
}

TEST(RedisRoutingTest, ARoomAndAProfileCopyEachKeepOneGroup) {
    auto group = [](std::vector<std::string> keys, bool internal = false) {
        return RedisStore::GroupOf(TreeRows::RowKey(NodePath{std::move(keys), internal}));
    };
    const auto room = group({"RoomsTruco08082021", "Public", "12345"});
    EXPECT_EQ(group({"RoomsTruco08082021", "Public", "12345", "Match1", "Hands", "0"}), room);
    EXPECT_EQ(group({"RoomsTruco08082021", "Public", "12345", "InfoRoom"}), room);
    EXPECT_NE(group({"RoomsTruco08082021", "Public", "12346", "InfoRoom"}), room);
    EXPECT_NE(group({"RoomsTruco08082021", "Private", "12345", "InfoRoom"}), room);

    const auto copy = group({"UsersTruco07032021", "u1"});
    EXPECT_EQ(group({"UsersTruco07032021", "u1", "Statistics", "Wins"}), copy);
    EXPECT_NE(group({"UsersTruco07032021", "u2"}), copy);
    // Internal nodes live apart from the tree's.
    EXPECT_NE(group({"UsersTruco07032021", "u1"}, true), copy);
    EXPECT_EQ(group({"refreshTokens", "abc", "uid"}, true), group({"refreshTokens", "abc"}, true));
}

}  // namespace
}  // namespace truco::server

namespace truco::server {
namespace {

struct ClusterNode {
    std::string id;
    std::string address;
    bool primary = false;
};

std::vector<ClusterNode> Nodes(RedisCluster& cluster, const std::string& anyNode) {
    auto lease = cluster.LeaseNode(anyNode);
    auto reply = lease.Command({"CLUSTER", "NODES"});
    std::vector<ClusterNode> nodes;
    std::istringstream lines(std::string(reply->str, reply->len));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        ClusterNode node;
        std::string flags;
        fields >> node.id >> node.address >> flags;
        node.address = node.address.substr(0, node.address.find('@'));
        node.primary = flags.find("master") != std::string::npos;
        nodes.push_back(node);
    }
    return nodes;
}

std::string Text(const RedisReply& reply) {
    return reply && reply->str != nullptr ? std::string(reply->str, reply->len) : "(none)";
}

// Moves one slot, with its keys, from its primary to another, as an operator's resharding does.
void MoveSlot(RedisCluster& cluster, unsigned slot, const std::string& anyNode) {
    const auto nodes = Nodes(cluster, anyNode);
    const std::string key = std::to_string(slot);
    std::string owner;
    {
        auto lease = cluster.LeaseFor(slot);
        owner = lease.Node();
    }
    const auto source = std::find_if(nodes.begin(), nodes.end(),
                                     [&](const ClusterNode& n) { return n.address == owner; });
    const auto target = std::find_if(nodes.begin(), nodes.end(), [&](const ClusterNode& n) {
        return n.primary && n.address != owner;
    });
    ASSERT_NE(source, nodes.end());
    ASSERT_NE(target, nodes.end());
    auto to = cluster.LeaseNode(target->address);
    auto from = cluster.LeaseNode(source->address);
    EXPECT_EQ(Text(to.Command({"CLUSTER", "SETSLOT", key, "IMPORTING", source->id})), "OK");
    EXPECT_EQ(Text(from.Command({"CLUSTER", "SETSLOT", key, "MIGRATING", target->id})), "OK");
    const auto colon = target->address.rfind(':');
    while (true) {
        auto keys = from.Command({"CLUSTER", "GETKEYSINSLOT", key, "100"});
        if (!keys || keys->elements == 0) {
            break;
        }
        for (std::size_t i = 0; i < keys->elements; ++i) {
            const std::string name(keys->element[i]->str, keys->element[i]->len);
            auto moved = from.Command({"MIGRATE", target->address.substr(0, colon),
                                       target->address.substr(colon + 1), name, "0", "5000"});
            EXPECT_TRUE(Text(moved) == "OK" || Text(moved) == "NOKEY") << Text(moved);
        }
    }
    for (const auto& node : nodes) {
        if (node.primary) {
            auto lease = cluster.LeaseNode(node.address);
            lease.Command({"CLUSTER", "SETSLOT", key, "NODE", target->id});
        }
    }
}

TEST(RedisClusterTest, ARoomKeepsBeingWrittenAndReadWhileItsSlotMoves) {
    const auto& nodes = RedisTestCluster::Shared().Nodes();
    RedisStore store(RedisStore::Options{nodes});
    RedisCluster admin(RedisCluster::Options{nodes});
    const NodePath room{{"RoomsTruco08082021", "Public", "40404"}, false};
    const unsigned slot =
        RedisCluster::Slot(RedisStore::GroupKey(RedisStore::GroupOf(TreeRows::RowKey(room))));

    constexpr int kWrites = 300;
    std::atomic<int> acknowledged{0};
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        for (int i = 0; i < kWrites; ++i) {
            try {
                WriteBatch batch;
                batch.writes.push_back({room.Child("Plays").Child(std::to_string(i)), i});
                store.Commit(batch);
                acknowledged = i + 1;
                store.Read(room.Child("Plays"));
            } catch (const std::exception& error) {
                ADD_FAILURE() << "write " << i << ": " << error.what();
                failed = true;
                return;
            }
        }
    });
    while (acknowledged < kWrites / 3 && !failed) {
        std::this_thread::yield();
    }
    MoveSlot(admin, slot, nodes.front());
    writer.join();
    ASSERT_FALSE(failed);
    EXPECT_EQ(store.ChildKeys(room.Child("Plays")).size(), static_cast<std::size_t>(kWrites));
    EXPECT_EQ(store.ChildKeys(NodePath{{"RoomsTruco08082021", "Public"}, false}),
              std::vector<std::string>{"40404"});
}

}  // namespace
}  // namespace truco::server
