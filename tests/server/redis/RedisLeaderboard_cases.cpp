// The leaderboards' cases against a real Redis Cluster.
#include "server/LeaderboardCases.h"

#include "server/redis/RedisTestCluster.h"
#include "store/RedisStore.h"

namespace truco::server::leaderboard_cases {
namespace {

// Every set of copies starts from an empty tree: the cluster is shared by the whole program.
void EmptyCluster() {
    for (const auto& node : RedisTestCluster::Shared().Nodes()) {
        const auto colon = node.rfind(':');
        const std::string command =
            "redis-cli -p " + node.substr(colon + 1) + " flushall >/dev/null 2>&1";
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Cluster, LeaderboardTest,
                         ::testing::Values(LeaderboardStoreKind{
                             "Redis",
                             [](const std::filesystem::path&) -> std::unique_ptr<Store> {
                                 EmptyCluster();
                                 return std::make_unique<RedisStore>(
                                     RedisStore::Options{RedisTestCluster::Shared().Nodes()});
                             },
                             2, 160}),
                         [](const auto& backend) { return std::string(backend.param.name); });

}  // namespace
}  // namespace truco::server::leaderboard_cases
