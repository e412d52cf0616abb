// The store's conformance cases, run once more against a real Redis Cluster.
#include "server/Store_test.cpp"

#include "server/redis/RedisTestCluster.h"
#include "store/RedisStore.h"

namespace truco::server {
namespace {

// The included source defines StoreTest and StoreKind; this adds one more parameter, and the last
// argument puts "Redis" into the test names.
INSTANTIATE_TEST_SUITE_P(Cluster, StoreTest,
                         ::testing::Values(StoreKind{
                             "Redis",
                             [](const std::filesystem::path&) -> std::unique_ptr<Store> {
                                 // The cluster outlives a single store, so keys of an earlier case
                                 // must go before the new store is made.
                                 RedisTestCluster::Shared().Empty();
                                 return std::make_unique<RedisStore>(
                                     RedisStore::Options{RedisTestCluster::Shared().Nodes()});
                             }}),
                         [](const auto& backend) { return std::string(backend.param.name); });

}  // namespace
}  // namespace truco::server
