// The leaderboards' cases against a real Redis Cluster.
#include "server/LeaderboardCases.h"

#include "server/redis/RedisTestCluster.h"
#include "store/RedisStore.h"

namespace truco::server::leaderboard_cases {
namespace {

// Runs the shared LeaderboardTest cases on a RedisStore: the factory ignores the path it is given,
// since the data lives in the cluster, and the last lambda makes test names end in "/Redis".
INSTANTIATE_TEST_SUITE_P(Cluster, LeaderboardTest,
                         ::testing::Values(LeaderboardStoreKind{
                             "Redis",
                             [](const std::filesystem::path&) -> std::unique_ptr<Store> {
                                 // Shared() hands every store the same cluster, so it is emptied
                                 // first, or entries left by an earlier case could show up in this
                                 // one's boards.
                                 RedisTestCluster::Shared().Empty();
                                 return std::make_unique<RedisStore>(
                                     RedisStore::Options{RedisTestCluster::Shared().Nodes()});
                             },
                             2, 160}),
                         [](const auto& backend) { return std::string(backend.param.name); });

}  // namespace
}  // namespace truco::server::leaderboard_cases
