#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace truco {

// A real Redis Cluster for tests: six nodes (three primaries, each with a replica) with
// append-only files, on free loopback ports, in a temporary folder; stopped and removed when
// the object goes.
class RedisTestCluster {
  public:
    RedisTestCluster();
    ~RedisTestCluster();
    RedisTestCluster(const RedisTestCluster&) = delete;
    RedisTestCluster& operator=(const RedisTestCluster&) = delete;

    // "127.0.0.1:<port>" of every node.
    const std::vector<std::string>& Nodes() const { return nodes_; }
    // The whole cluster, for the tests of one program: started on first use.
    static RedisTestCluster& Shared();

  private:
    void StartNode(std::size_t index);
    void RestartNode(std::size_t index);
    void FormCluster();
    void WaitForClusterOk();
    void Stop();

    std::filesystem::path folder_;
    std::vector<unsigned short> ports_;
    std::vector<std::string> nodes_;
    std::vector<pid_t> pids_;
};

}  // namespace truco
