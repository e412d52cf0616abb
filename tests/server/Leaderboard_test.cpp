/*
 * Runs the shared leaderboard cases on the memory store and the SQLite store, and adds one case
 * for SQLite alone: boards that outlast a reopening and are built for a file without them. That
 * case has a fixture type of its own, because an instantiation runs each case declared on its
 * fixture.
 */
#include "server/LeaderboardCases.h"

#include "store/MemoryStore.h"
#include "store/SqliteConnection.h"
#include "store/SqliteStore.h"
#include "store/TreeRows.h"

namespace truco::server::leaderboard_cases {
namespace {

// The file name must match the one the reopening test writes, or Open would start with a new,
// empty tree.
std::unique_ptr<Store> OpenSqlite(const std::filesystem::path& folder) {
    return std::make_unique<SqliteStore>(
        SqliteStore::Options{folder / "tree.sqlite3", "normal", 512});
}

INSTANTIATE_TEST_SUITE_P(Backends, LeaderboardTest,
                         ::testing::Values(
                             LeaderboardStoreKind{
                                 "Memory",
                                 [](const std::filesystem::path&) -> std::unique_ptr<Store> {
                                     // The folder is ignored, so each opening starts with an empty
                                     // store.
                                     return std::make_unique<MemoryStore>();
                                 },
                                 10, 300},
                             LeaderboardStoreKind{"Sqlite", OpenSqlite, 2, 250}),
                         [](const auto& backend) { return std::string(backend.param.name); });

class SqliteLeaderboardTest : public LeaderboardTest {};

// The boards are rows of the file, written in the copies' transactions; a file from before
// the boards were kept gets them when it is opened.
TEST_P(SqliteLeaderboardTest, TheBoardsLastAcrossReopeningAndAreBuiltForAnOlderFile) {
    std::mt19937 random(3);
    std::map<std::string, json> written;
    {
        // The rows are written through TreeRows without a SqliteStore, so the file holds copies
        // but no boards. The block closes this connection before Open uses the file.
        SqliteConnection older(folder_ / "tree.sqlite3", "normal");
        older.BeginWrite();
        for (int i = 0; i < 150; ++i) {
            const std::string key = RandomKey(random);
            written[key] = RandomCopy(random, key);
            WriteBatch batch;
            batch.writes.push_back({CopyPath(key), written[key]});
            ASSERT_TRUE(TreeRows::Apply(older, batch).applied);
        }
        older.EndWrite();
    }
    Open();
    // Open empties the mirror, so it is filled again before the comparison.
    copies_ = written;
    ExpectBoardsMatch("in a file written before the boards");
    WriteCopy(written.begin()->first, RandomCopy(random, written.begin()->first));
    // The mirror, with the rewritten copy in it, is saved before the next Open clears it.
    written = copies_;
    Open();
    copies_ = written;
    ExpectBoardsMatch("after reopening");
}

INSTANTIATE_TEST_SUITE_P(File, SqliteLeaderboardTest,
                         ::testing::Values(LeaderboardStoreKind{"Sqlite", OpenSqlite, 1, 0}),
                         [](const auto& backend) { return std::string(backend.param.name); });

}  // namespace
}  // namespace truco::server::leaderboard_cases
