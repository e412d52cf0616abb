#pragma once

#include <sys/types.h>

#include <chrono>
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
    // Removes every key from every node, so that a case starts from an empty tree on the
    // cluster the whole program shares.
    void Empty() const;
    // The whole cluster, for the tests of one program: started on first use.
    static RedisTestCluster& Shared();

    // The node's index in Nodes(), from its address.
    std::size_t IndexOf(const std::string& node) const;
    // SIGKILL, as a crash of the node's machine would end it.
    void Kill(std::size_t index);
    // Starts a killed node again on its ports and files: it rejoins the cluster, as a replica of
    // whichever node took its slots over.
    void Revive(std::size_t index);
    // SIGSTOP and SIGCONT: a node that is there but does not answer.
    void Freeze(std::size_t index);
    void Thaw(std::size_t index);
    // Waits until every node sees the cluster whole and every replica has its first copy.
    void WaitUntilWhole();
    // How long the live nodes wait for a silent node before its replica takes over; the nodes
    // start with one second, the deployment runs two.
    void SetNodeTimeout(std::chrono::milliseconds timeout);

  private:
    void StartNode(std::size_t index);
    void RestartNode(std::size_t index);
    void Launch(std::size_t index);
    void FormCluster();
    void Stop();

    std::filesystem::path folder_;
    std::vector<unsigned short> ports_;
    std::vector<unsigned short> buses_;
    std::vector<std::string> nodes_;
    std::vector<pid_t> pids_;
};

}  // namespace truco
