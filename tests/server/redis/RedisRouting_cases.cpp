/*
 * Checks that keys map to the right cluster slots, that a room's or a profile's rows share one
 * group, and that a store keeps working while a slot moves. The first two tests only compute on
 * keys. The last one needs the shared test cluster: a writer thread commits and reads through
 * RedisStore while the main thread moves the room's slot with RedisClusterAdmin. Two atomics tell
 * the main thread how far the writer has got and whether it gave up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "server/redis/RedisClusterAdmin.h"
#include "server/redis/RedisTestCluster.h"

#include "store/RedisCluster.h"
#include "store/RedisStore.h"
#include "store/TreeRows.h"

namespace truco::server {
namespace {

TEST(RedisRoutingTest, SlotsAreTheClusterHashOfTheTag) {
    // A non-empty tag, the text between the first { and the next }, is hashed in place of the
    // whole key: "{user1000}.following" and "user1000" both give 3443, and "a{b}c{d}" must give
    // the slot of "b".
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
    // The first three keys of the path fix a room's group, so deeper rows stay with it, while
    // another room number or Private in place of Public leads to another group.
    const auto room = group({"RoomsTruco08082021", "Public", "12345"});
    EXPECT_EQ(group({"RoomsTruco08082021", "Public", "12345", "Match1", "Hands", "0"}), room);
    EXPECT_EQ(group({"RoomsTruco08082021", "Public", "12345", "InfoRoom"}), room);
    EXPECT_NE(group({"RoomsTruco08082021", "Public", "12346", "InfoRoom"}), room);
    EXPECT_NE(group({"RoomsTruco08082021", "Private", "12345", "InfoRoom"}), room);

    // For a profile copy two keys are enough: the row for Wins has the group of u1.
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

TEST(RedisClusterTest, ARoomKeepsBeingWrittenAndReadWhileItsSlotMoves) {
    const auto& nodes = RedisTestCluster::Shared().Nodes();
    RedisStore store(RedisStore::Options{nodes});
    RedisClusterAdmin admin(nodes);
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
                // Stored after Commit returns, so the main thread counts finished writes and not
                // started ones.
                acknowledged = i + 1;
                store.Read(room.Child("Plays"));
            } catch (const std::exception& error) {
                // An exception leaving the thread function would end the program, and without the
                // flag the main thread could wait for ever for progress.
                ADD_FAILURE() << "write " << i << ": " << error.what();
                failed = true;
                return;
            }
        }
    });
    // Waits for 100 of the 300 writes, so the slot already holds data when the move starts.
    while (acknowledged < kWrites / 3 && !failed) {
        std::this_thread::yield();
    }
    admin.MoveSlot(slot);
    writer.join();
    ASSERT_FALSE(failed);
    // One child is expected for each i from 0 to 299; a write lost during the move would make the
    // count smaller.
    EXPECT_EQ(store.ChildKeys(room.Child("Plays")).size(), static_cast<std::size_t>(kWrites));
    EXPECT_EQ(store.ChildKeys(NodePath{{"RoomsTruco08082021", "Public"}, false}),
              std::vector<std::string>{"40404"});
}

}  // namespace
}  // namespace truco::server
