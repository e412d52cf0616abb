// Faults of a real cluster under the store: slots moved by an operator while rooms are read and
// written, a primary lost in the middle of a storm of writes, a replica that stops answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/redis/RedisClusterAdmin.h"
#include "server/redis/RedisTestCluster.h"

#include "ServerConfig.h"
#include "auth/TokenSigner.h"
#include "http/Metrics.h"
#include "http/RequestHandler.h"
#include "rules/AccessRules.h"
#include "store/RedisCluster.h"
#include "store/RedisStore.h"
#include "store/TreeRows.h"

namespace truco::server {
namespace {

using namespace std::chrono_literals;

const NodePath kPublic{{"RoomsTruco08082021", "Public"}, false};

NodePath Room(const std::string& name) {
    return kPublic.Child(name);
}

unsigned SlotOf(const NodePath& path) {
    return RedisCluster::Slot(RedisStore::GroupKey(RedisStore::GroupOf(TreeRows::RowKey(path))));
}

// A room name, from `prefix` on, whose rows live in the slot.
std::string RoomNameIn(unsigned slot, const std::string& prefix) {
    for (int n = 0;; ++n) {
        const std::string name = prefix + std::to_string(n);
        if (SlotOf(Room(name)) == slot) {
            return name;
        }
    }
}

// The fault rounds of a test: one in the default suite, TRUCO_FAULT_ROUNDS for a longer run.
int Rounds() {
    const char* rounds = std::getenv("TRUCO_FAULT_ROUNDS");
    return rounds != nullptr && std::atoi(rounds) > 0 ? std::atoi(rounds) : 1;
}

// Waits up to 20 s for a counter of the test's threads to go up by count.
bool WaitForMore(const std::atomic<int>& counter, int count) {
    const int target = counter + count;
    for (auto until = std::chrono::steady_clock::now() + 20s;
         counter < target && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(1ms);
    }
    return counter >= target;
}

void Write(RedisStore& store, const NodePath& path, const nlohmann::json& value) {
    WriteBatch batch;
    batch.writes.push_back({path, value});
    ASSERT_TRUE(store.Commit(batch).applied);
}

// What a storm of writers got acknowledged: node path text to value.
class Acknowledged {
  public:
    void Add(const NodePath& path, int value) {
        std::lock_guard lock(mutex_);
        values_[path.Text()] = value;
        rooms_.insert(path.keys[2]);
    }
    std::map<std::string, int> Values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }
    std::set<std::string> Rooms() const {
        std::lock_guard lock(mutex_);
        return rooms_;
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, int> values_;
    std::set<std::string> rooms_;
};

NodePath FromText(const std::string& text) {
    NodePath path;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto slash = text.find('/', start);
        path.keys.push_back(text.substr(start, slash - start));
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return path;
}

// Every acknowledged write reads back, and every room written is listed.
void ExpectAllThere(RedisStore& store, const Acknowledged& acknowledged) {
    for (const auto& [path, value] : acknowledged.Values()) {
        const auto stored = store.Read(FromText(path));
        ASSERT_TRUE(stored.has_value()) << path << " was acknowledged and is gone";
        EXPECT_EQ(*stored, std::to_string(value)) << path;
    }
    const auto listed = store.ChildKeys(kPublic);
    const std::set<std::string> rooms(listed.begin(), listed.end());
    for (const auto& room : acknowledged.Rooms()) {
        EXPECT_TRUE(rooms.contains(room)) << "room " << room << " is not listed";
    }
}

// A move stopped half way: the room's rows are on the importing node already, the slot still
// belongs to the node it leaves. That node answers ASK for the room, and a write must follow it
// there (as reads do) instead of waiting for the move to end.
TEST(RedisFaultTest, AWriteFollowsItsRoomToTheImportingNodeWhileTheSlotMoves) {
    const auto& nodes = RedisTestCluster::Shared().Nodes();
    RedisStore store(RedisStore::Options{nodes});
    RedisClusterAdmin admin(nodes);
    const NodePath moved = Room("ask-moved");
    const unsigned slot = SlotOf(moved);
    const NodePath fresh = Room(RoomNameIn(slot, "ask-new-"));
    Write(store, moved.Child("InfoRoom"), "before");

    const auto move = admin.Begin(slot);
    admin.MoveKeys(move, RedisStore::GroupKey(RedisStore::GroupOf(TreeRows::RowKey(moved))));
    std::optional<std::string> error;
    try {
        Write(store, moved.Child("Plays"), 1);
        Write(store, fresh.Child("InfoRoom"), "new");
        EXPECT_EQ(store.Read(moved.Child("InfoRoom")), "\"before\"");
        EXPECT_EQ(store.Read(moved.Child("Plays")), "1");
    } catch (const std::exception& e) {
        error = e.what();
    }
    admin.MoveKeys(move);
    admin.Finish(move);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(store.Read(moved.Child("Plays")), "1");
    EXPECT_EQ(store.Read(fresh.Child("InfoRoom")), "\"new\"");
}

// Writers and readers of several rooms and of the rooms list while an operator moves every slot
// they use, the list's own among them, one after another: no request fails.
TEST(RedisFaultTest, ReadsAndWritesCarryOnWhileTheirSlotsMove) {
    const auto& nodes = RedisTestCluster::Shared().Nodes();
    RedisStore store(RedisStore::Options{nodes});
    RedisClusterAdmin admin(nodes);
    constexpr int kRooms = 6;
    std::vector<NodePath> rooms;
    std::set<unsigned> slots{RedisCluster::Slot(RedisStore::IndexKey())};
    for (int r = 0; r < kRooms; ++r) {
        rooms.push_back(Room("reshard-" + std::to_string(r)));
        slots.insert(SlotOf(rooms.back()));
    }

    Acknowledged acknowledged;
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::atomic<int> reads{0};
    std::mutex errorsMutex;
    std::vector<std::string> errors;
    auto guard = [&](const std::function<void()>& request) {
        try {
            request();
        } catch (const std::exception& e) {
            std::lock_guard lock(errorsMutex);
            errors.push_back(e.what());
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < 3; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 0; !stop; ++i) {
                const NodePath path =
                    rooms[(w + i) % kRooms].Child("Plays").Child(std::to_string(w * 100000 + i));
                guard([&] {
                    WriteBatch batch;
                    batch.writes.push_back({path, i});
                    store.Commit(batch);
                    acknowledged.Add(path, i);
                    ++writes;
                });
            }
        });
    }
    for (int r = 0; r < 2; ++r) {
        threads.emplace_back([&, r] {
            for (int i = 0; !stop; ++i) {
                guard([&] {
                    if (i % 2 == 0) {
                        store.Read(rooms[(r + i) % kRooms]);
                    } else {
                        store.ChildKeys(kPublic);
                    }
                    ++reads;
                });
            }
        });
    }
    auto waitForWrites = [&](int count) {
        const int target = writes + count;
        while (writes < target && !stop) {
            std::this_thread::sleep_for(1ms);
        }
    };
    waitForWrites(50);
    for (int round = 0; round < Rounds(); ++round) {
        for (const unsigned slot : slots) {
            admin.MoveSlot(slot);
            waitForWrites(20);
        }
    }
    stop = true;
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(errors.empty()) << errors.size()
                                << " requests failed, the first: " << errors.front();
    EXPECT_GT(reads, 0);
    ExpectAllThere(store, acknowledged);
}

// With the index's replica frozen, a new room cannot be listed durably: its write must not be
// acknowledged, or the loss of the index's primary could drop the room from the rooms list.
TEST(RedisFaultTest, ANewRoomIsNotAcknowledgedUntilTheRoomsListHasAReplicaCopy) {
    auto& cluster = RedisTestCluster::Shared();
    RedisStore store(RedisStore::Options{cluster.Nodes()});
    RedisClusterAdmin admin(cluster.Nodes());
    const std::string indexOwner = admin.OwnerOf(RedisCluster::Slot(RedisStore::IndexKey()));
    const std::string replica = admin.ReplicaOf(indexOwner);
    // The room itself lives on another primary, whose replica answers.
    std::string name;
    for (int n = 0;; ++n) {
        name = "frozen-" + std::to_string(n);
        if (admin.OwnerOf(SlotOf(Room(name))) != indexOwner) {
            break;
        }
    }
    cluster.Freeze(cluster.IndexOf(replica));
    bool acknowledged = false;
    try {
        WriteBatch batch;
        batch.writes.push_back({Room(name).Child("InfoRoom"), "record"});
        acknowledged = store.Commit(batch).applied;
    } catch (const std::exception&) {
        acknowledged = false;
    }
    cluster.Thaw(cluster.IndexOf(replica));
    EXPECT_FALSE(acknowledged);
    cluster.WaitUntilWhole();
    Write(store, Room(name).Child("InfoRoom"), "record");
    const auto listed = store.ChildKeys(kPublic);
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end());
}

// A storm of writers over many rooms, new ones among them; the primary that keeps the rooms list
// is killed. Writes may fail while its replica takes over and until the lost node is back as a
// replica, but every write that was acknowledged is there afterwards, and listed.
TEST(RedisFaultTest, AcknowledgedWritesSurviveTheLossOfAPrimary) {
    auto& cluster = RedisTestCluster::Shared();
    RedisStore store(RedisStore::Options{cluster.Nodes()});
    RedisClusterAdmin admin(cluster.Nodes());
    const unsigned indexSlot = RedisCluster::Slot(RedisStore::IndexKey());

    Acknowledged acknowledged;
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; !stop; ++i) {
                // A new room every fourth write, the others into rooms written before.
                const std::string room =
                    "storm-" + std::to_string(w) + "-" + std::to_string(i % 4 == 0 ? i : i % 8);
                const NodePath path = Room(room).Child("Plays").Child(std::to_string(i));
                try {
                    WriteBatch batch;
                    batch.writes.push_back({path, i});
                    if (store.Commit(batch).applied) {
                        acknowledged.Add(path, i);
                        ++writes;
                    }
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        });
    }
    EXPECT_TRUE(WaitForMore(writes, 100));
    for (int round = 0; round < Rounds(); ++round) {
        // The list's primary first; in longer runs, by turns, the primary of a room elsewhere.
        const std::string listOwner = admin.OwnerOf(indexSlot);
        unsigned slot = indexSlot;
        for (int n = 0; round % 2 == 1 && admin.OwnerOf(slot) == listOwner; ++n) {
            slot = SlotOf(Room("storm-0-" + std::to_string(n)));
        }
        const std::string victim = admin.OwnerOf(slot);
        cluster.Kill(cluster.IndexOf(victim));
        // The replica takes the lost primary's slots over; the lost node comes back as its
        // replica.
        for (auto until = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < until;) {
            const std::string owner = admin.OwnerOf(slot);
            if (!owner.empty() && owner != victim) {
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_NE(admin.OwnerOf(slot), victim) << "no replica took the lost primary's place";
        cluster.Revive(cluster.IndexOf(victim));
        cluster.WaitUntilWhole();
        EXPECT_TRUE(WaitForMore(writes, 100)) << "the writes did not carry on";
    }
    stop = true;
    for (auto& writer : writers) {
        writer.join();
    }
    ExpectAllThere(store, acknowledged);
}

// Readers of the rooms of one primary, and of the rooms list, while that primary is killed. With
// the deployment's two-second node timeout its replica takes over after a few seconds: the reads
// of its rooms wait the failover out instead of failing, and read what was written before.
TEST(RedisFaultTest, ReadsOfAShardWaitOutTheFailoverOfItsPrimary) {
    auto& cluster = RedisTestCluster::Shared();
    RedisStore store(RedisStore::Options{cluster.Nodes()});
    RedisClusterAdmin admin(cluster.Nodes());
    struct NodeTimeout {
        RedisTestCluster& cluster;
        ~NodeTimeout() { cluster.SetNodeTimeout(1000ms); }
    } restore{cluster};
    cluster.SetNodeTimeout(2000ms);

    // Rooms of a kind of their own, so that their list holds only them.
    const NodePath kind{{"RoomsTruco08082021", "Failover"}, false};
    const std::string owner = admin.OwnerOf(SlotOf(kind.Child("failover-0")));
    std::vector<NodePath> rooms;
    for (int n = 0; rooms.size() < 4; ++n) {
        const NodePath room = kind.Child("failover-" + std::to_string(n));
        if (admin.OwnerOf(SlotOf(room)) == owner) {
            rooms.push_back(room);
            Write(store, room.Child("InfoRoom"), room.keys[2]);
        }
    }

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::mutex errorsMutex;
    std::vector<std::string> errors;
    std::vector<std::thread> readers;
    for (std::size_t r = 0; r <= rooms.size(); ++r) {
        readers.emplace_back([&, r] {
            while (!stop) {
                try {
                    if (r == rooms.size()) {
                        if (store.ChildKeys(kind).size() != rooms.size()) {
                            throw std::runtime_error("the list lost rooms");
                        }
                    } else if (store.Read(rooms[r].Child("InfoRoom")) !=
                               "\"" + rooms[r].keys[2] + "\"") {
                        throw std::runtime_error(rooms[r].Text() + " read back wrong");
                    }
                    ++reads;
                } catch (const std::exception& e) {
                    std::lock_guard lock(errorsMutex);
                    errors.push_back(e.what());
                }
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    EXPECT_TRUE(WaitForMore(reads, 20));
    for (int round = 0; round < Rounds(); ++round) {
        const std::string victim = admin.OwnerOf(SlotOf(rooms.front()));
        cluster.Kill(cluster.IndexOf(victim));
        for (auto until = std::chrono::steady_clock::now() + 20s;
             std::chrono::steady_clock::now() < until;) {
            const std::string now = admin.OwnerOf(SlotOf(rooms.front()));
            if (!now.empty() && now != victim) {
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        EXPECT_NE(admin.OwnerOf(SlotOf(rooms.front())), victim)
            << "no replica took the lost primary's place";
        EXPECT_TRUE(WaitForMore(reads, 20)) << "the reads did not carry on";
        cluster.Revive(cluster.IndexOf(victim));
        cluster.WaitUntilWhole();
    }
    stop = true;
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_TRUE(errors.empty()) << errors.size() << " reads failed, the first: " << errors.front();
}

// A request's deadline holds on a primary that takes the command and never answers (frozen): the
// server gives the request up (a failure it answers 500) when its deadline comes, not after the
// connection's own timeout of two seconds.
TEST(RedisFaultTest, ARequestForARoomOnAFrozenPrimaryEndsByItsDeadline) {
    auto& cluster = RedisTestCluster::Shared();
    RedisStore store(RedisStore::Options{cluster.Nodes()});
    RedisClusterAdmin admin(cluster.Nodes());
    const NodePath room = Room("frozen-primary");
    Write(store, room.Child("InfoRoom"), "record");
    const std::size_t primary = cluster.IndexOf(admin.OwnerOf(SlotOf(room)));

    ServerConfig config;
    config.storeDeadline = 300ms;
    const TokenSigner signer(std::string(32, 'k'));
    const AccessRules rules =
        AccessRules::Load(std::string(TRUCO_RESOURCES_DIR) + "/server/rules.json");
    Metrics metrics;
    RequestHandler handler(config, store, rules, signer, metrics);
    RequestHandler::Request request{boost::beast::http::verb::get,
                                    "/" + room.Child("InfoRoom").Text() + ".json", 11};
    request.set(boost::beast::http::field::authorization,
                "Bearer " + signer.Sign("player", std::chrono::system_clock::now() + 1h));
    auto answer = [&] {
        Metrics::Route route{};
        return handler.Handle(
            request, "127.0.0.1",
            RequestHandler::Now{std::chrono::system_clock::now(), std::chrono::steady_clock::now()},
            route);
    };
    ASSERT_EQ(answer().body(), "\"record\"");

    cluster.Freeze(primary);
    const auto start = std::chrono::steady_clock::now();
    bool failed = false;
    try {
        answer();
    } catch (const std::exception&) {
        failed = true;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    cluster.Thaw(primary);
    cluster.WaitUntilWhole();
    EXPECT_TRUE(failed);
    EXPECT_LT(took, 1500ms);
    EXPECT_EQ(answer().body(), "\"record\"");
}

}  // namespace
}  // namespace truco::server
