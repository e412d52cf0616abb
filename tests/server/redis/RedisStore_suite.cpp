// The store's conformance cases, run once more against a real Redis Cluster.
#include "server/Store_test.cpp"

#include "server/redis/RedisTestCluster.h"
#include "store/RedisStore.h"

namespace truco::server {
namespace {

// Every case starts from an empty tree: the cluster is shared by the whole program.
void EmptyCluster() {
    for (const auto& node : RedisTestCluster::Shared().Nodes()) {
        const auto colon = node.rfind(':');
        const std::string command =
            "redis-cli -p " + node.substr(colon + 1) + " flushall >/dev/null 2>&1";
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Cluster, StoreTest,
                         ::testing::Values(StoreKind{
                             "Redis",
                             [](const std::filesystem::path&) -> std::unique_ptr<Store> {
                                 EmptyCluster();
                                 return std::make_unique<RedisStore>(
                                     RedisStore::Options{RedisTestCluster::Shared().Nodes()});
                             }}),
                         [](const auto& backend) { return std::string(backend.param.name); });

}  // namespace
}  // namespace truco::server
