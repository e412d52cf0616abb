/*
 * Runs one set of checks against two stores, one in memory and one on SQLite, so that both must
 * answer alike down to the exact JSON text. The fixture opens a fresh store for each test, and its
 * helpers turn a list of keys into a path and wrap one write in a batch. A separate test at the
 * end opens the SQLite store directly, to check what outlives a close and how many commits its
 * batches take.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "store/MemoryStore.h"
#include "store/NodeVersion.h"
#include "store/SqliteStore.h"

namespace truco::server {
namespace {

using nlohmann::json;

// The false marks an ordinary node. A path whose flag is true leads to an internal node, which a
// read of the tree from the root leaves out.
NodePath At(std::vector<std::string> keys) {
    return NodePath{std::move(keys), false};
}

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<Store>(const std::filesystem::path& folder)> open;
};

class StoreTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        // For a parameterized test the name holds a slash, as in
        // InternalNodesNeverShowInTheTree/Memory, so the folder sits one level down and
        // create_directories has to make its parent as well.
        folder_ = std::filesystem::temp_directory_path() /
                  ("truco-store-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        store_ = GetParam().open(folder_);
    }
    void TearDown() override {
        // The store goes first, so that it is destroyed before the folder it was opened on is
        // deleted.
        store_.reset();
        std::filesystem::remove_all(folder_);
    }
    // Passing nullopt as the value removes the node. A failed assertion here leaves only this
    // helper, and the calling test carries on with its next line.
    void Write(std::vector<std::string> keys, std::optional<json> value) {
        WriteBatch batch;
        batch.writes.push_back({At(std::move(keys)), std::move(value)});
        ASSERT_TRUE(store_->Commit(batch).applied);
    }
    // A stored string reads back with its JSON quotes, so the bare word absent cannot be mistaken
    // for a value.
    std::string Read(std::vector<std::string> keys) {
        const auto value = store_->Read(At(std::move(keys)));
        return value ? *value : "absent";
    }

    std::filesystem::path folder_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreTest, ReadsBackWhatWasWrittenWithChildrenInKeyOrder) {
    Write({"Rooms", "Public", "12345", "InfoRoom"},
          json::parse(R"({"Status":"Waiting","Name":"12345","Players":["Ana","Rui"]})"));
    Write({"Rooms", "Public", "12345", "Match1", "Hands", "0"}, json{"C4", "D7", "SQ"});
    Write({"Rooms", "Public", "10001"}, json{{"b", 1}, {"a", true}});

    EXPECT_EQ(Read({"Rooms", "Public", "12345", "Match1", "Hands", "0"}), R"(["C4","D7","SQ"])");
    EXPECT_EQ(Read({"Rooms", "Public", "12345", "InfoRoom", "Players"}), R"(["Ana","Rui"])");
    // The children come back sorted whatever order they were written in: 10001 was written last
    // but is listed first, and its a comes before b.
    EXPECT_EQ(Read({"Rooms", "Public"}),
              R"({"10001":{"a":true,"b":1},"12345":{"InfoRoom":{"Name":"12345","Players":)"
              R"(["Ana","Rui"],"Status":"Waiting"},"Match1":{"Hands":{"0":["C4","D7","SQ"]}}}})");
    EXPECT_EQ(Read({"Rooms", "Private"}), "absent");
}

TEST_P(StoreTest, WritingReplacesTheWholeSubtreeAndRemovingTakesEverythingUnder) {
    Write({"r", "a"}, json{{"x", 1}, {"y", json{{"z", 2}}}});
    Write({"r", "a"}, json{{"w", 3}});
    EXPECT_EQ(Read({"r"}), R"({"a":{"w":3}})");

    Write({"r", "b"}, "leaf");
    Write({"r", "b", "c"}, 5);  // a leaf written under becomes an object
    EXPECT_EQ(Read({"r", "b"}), R"({"c":5})");

    Write({"r"}, std::nullopt);
    EXPECT_EQ(Read({"r"}), "absent");
    EXPECT_EQ(Read({}), "absent");
}

TEST_P(StoreTest, ATreeReadsBackAsTheTextItsValueDumpsTo) {
    // Versions are digests of this text, so it must not depend on how the store keeps rows.
    const json value = json::parse(R"({"q\"uote":{"back\\slash":[1,{"x":"y"}],"z":null},)"
                                   R"("\u00e9t\u00e9":{"a":{"b":{"c":1}},"a!":2,"ab":true},)"
                                   R"("0":"zero","10":1.5,"9":-3})");
    Write({"t"}, value);
    // The null under z is not kept, so it is taken out of the expected value. json sorts object
    // keys as text, which puts 10 before 9 and the accented key last.
    json kept = value;
    kept["q\"uote"].erase("z");
    EXPECT_EQ(Read({"t"}), kept.dump());
    EXPECT_EQ(Read({"t", "\u00e9t\u00e9"}), kept["\u00e9t\u00e9"].dump());
}

TEST_P(StoreTest, NullChildrenAndEmptyObjectsAreNotKept) {
    // Dropping the null under c leaves c empty, so c goes as well. The null in e stays, since only
    // children of objects are dropped, not elements of arrays.
    Write({"r"}, json::parse(R"({"a":null,"b":{},"c":{"d":null},"e":[1,null]})"));
    EXPECT_EQ(Read({"r"}), R"({"e":[1,null]})");
    Write({"s"}, json::object());
    EXPECT_EQ(Read({"s"}), "absent");
}

TEST_P(StoreTest, ChildKeysSkipTheirSubtreesAndKeepKeyOrder) {
    // "ab" sorts after every row under "a", whatever bytes the keys below hold.
    Write({"n", "a", "deep", "deeper"}, 1);
    // The ! byte, 0x21, is lower than a slash, 0x2F, so with paths joined by slashes this sibling
    // would sort between n/a and n/a/x.
    Write({"n", "a!"}, 2);
    Write({"n", "ab"}, 3);
    Write({"n", "a"}, json{{"x", 1}, {"y", 2}});
    Write({"n", "B"}, 4);
    EXPECT_EQ(store_->ChildKeys(At({"n"})), (std::vector<std::string>{"B", "a", "a!", "ab"}));
    EXPECT_TRUE(store_->ChildKeys(At({"n", "ab"})).empty());
    EXPECT_TRUE(store_->ChildKeys(At({"missing"})).empty());
}

TEST_P(StoreTest, ConditionsApplyTheBatchOnlyOnTheVersionsGiven) {
    const json room = {{"Status", "Waiting"}};
    WriteBatch create;
    // Version 0 stands for a node that is absent, so this batch can only create the room.
    create.conditions.push_back({At({"room"}), "0"});
    create.writes.push_back({At({"room"}), room});
    ASSERT_TRUE(store_->Commit(create).applied);

    // The same batch again: the node is no longer absent.
    const auto refused = store_->Commit(create);
    EXPECT_FALSE(refused.applied);
    EXPECT_EQ(refused.currentVersion, NodeVersion(room.dump()));
    EXPECT_EQ(refused.current, room.dump());

    WriteBatch update;
    update.conditions.push_back({At({"room"}), NodeVersion(room.dump())});
    // The condition is on room while the write goes to its child Status. A version covers the
    // whole subtree, so this write makes the same condition stale for the second commit.
    update.writes.push_back({At({"room", "Status"}), "Ready"});
    update.writes.push_back({At({"other"}), 1});
    ASSERT_TRUE(store_->Commit(update).applied);
    EXPECT_EQ(Read({"room"}), R"({"Status":"Ready"})");

    const auto stale = store_->Commit(update);
    EXPECT_FALSE(stale.applied);
    EXPECT_EQ(stale.failedCondition, 0u);
}

TEST_P(StoreTest, InternalNodesNeverShowInTheTree) {
    WriteBatch batch;
    batch.writes.push_back({NodePath{{"refreshTokens", "abc"}, true}, json{{"uid", "u1"}}});
    batch.writes.push_back({At({"visible"}), 1});
    ASSERT_TRUE(store_->Commit(batch).applied);
    EXPECT_EQ(Read({}), R"({"visible":1})");
    EXPECT_EQ(store_->ChildKeys(At({})), std::vector<std::string>{"visible"});
    EXPECT_EQ(*store_->Read(NodePath{{"refreshTokens", "abc"}, true}), R"({"uid":"u1"})");
}

TEST_P(StoreTest, CommitsFromManyThreadsAllLand) {
    constexpr int kThreads = 8;
    constexpr int kWrites = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                WriteBatch batch;
                batch.writes.push_back(
                    {At({"w", std::to_string(t), std::to_string(i)}), json(t * 1000 + i)});
                store_->Commit(batch);
                store_->Read(At({"w", std::to_string(t)}));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        // No two threads share a path, so a lost commit shows as a count below 25.
        EXPECT_EQ(store_->ChildKeys(At({"w", std::to_string(t)})).size(),
                  static_cast<std::size_t>(kWrites));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Backends, StoreTest,
    ::testing::Values(StoreKind{"Memory",
                                [](const std::filesystem::path&) -> std::unique_ptr<Store> {
                                    return std::make_unique<MemoryStore>();
                                }},
                      StoreKind{"Sqlite",
                                [](const std::filesystem::path& folder) -> std::unique_ptr<Store> {
                                    return std::make_unique<SqliteStore>(SqliteStore::Options{
                                        folder / "tree.sqlite3", "normal", 512});
                                }}),
    [](const auto& backend) { return std::string(backend.param.name); });

TEST(SqliteStoreTest, KeepsTheTreeAcrossReopeningAndGroupsConcurrentCommits) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("truco-sqlite-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const SqliteStore::Options options{folder / "tree.sqlite3", "full", 512};
    {
        // This store must be destroyed at the end of the block, since a second store on the same
        // file throws while the first is open.
        SqliteStore store(options);
        std::vector<std::thread> writers;
        for (int t = 0; t < 16; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; i < 10; ++i) {
                    WriteBatch batch;
                    // t * 100 + i gives every write its own key, as i stays below 10: 16 threads
                    // with 10 writes each make 160 keys, and the last, 1509, holds 9.
                    batch.writes.push_back({At({"k", std::to_string(t * 100 + i)}), json(i)});
                    store.Commit(batch);
                }
            });
        }
        for (auto& writer : writers) {
            writer.join();
        }
        EXPECT_EQ(store.BatchCount(), 160u);
        // Several batches may share one commit, but how many do depends on timing, so equal counts
        // pass too.
        EXPECT_LE(store.CommitCount(), store.BatchCount());
    }
    SqliteStore reopened(options);
    // One process serves a file: its copy of the rows in memory would not see another's writes.
    EXPECT_THROW(SqliteStore{options}, std::runtime_error);
    EXPECT_EQ(reopened.ChildKeys(At({"k"})).size(), 160u);
    EXPECT_EQ(*reopened.Read(At({"k", "1509"})), "9");
    reopened.Close();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace truco::server
