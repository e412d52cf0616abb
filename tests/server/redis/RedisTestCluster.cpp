/*
 * Runs a six-node Redis Cluster as child processes and controls it through redis-cli and signals.
 * The constructor starts the nodes, waits until each one answers, joins them into a cluster and
 * then waits until all replicas are linked. Ports, bus ports, addresses and process ids sit in
 * parallel vectors under one node index, and a process id of 0 marks a killed node. Each node has
 * its own subfolder, which survives Kill and Revive but is wiped by RestartNode.
 */
#include "server/redis/RedisTestCluster.h"

#include "support/TiedProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

namespace truco {
namespace {

// Blocks until the command ends and gives its exit code, or -1 when a signal ended it.
int Run(const std::vector<std::string>& args, const std::filesystem::path& log) {
    const pid_t pid = StartTiedProcess(args, log);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Collects what the shell command prints, in pieces of up to 511 characters. When the pipe cannot
// be opened the result is empty, which callers treat like a node that does not answer.
std::string Output(const std::string& command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::array<char, 512> buffer{};
    while (pipe && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) {
        text += buffer.data();
    }
    return text;
}

}  // namespace

RedisTestCluster::RedisTestCluster() {
    // The process id in the name keeps test programs running side by side apart; a folder left
    // under a reused id is cleared first.
    folder_ = std::filesystem::temp_directory_path() /
              ("truco-redis-cluster-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    try {
        for (std::size_t i = 0; i < 6; ++i) {
            StartNode(i);
        }
        FormCluster();
        WaitUntilWhole();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so nodes already
        // started must be stopped here.
        Stop();
        throw;
    }
}

// Every node answers before the cluster is made of them. A node that could not open its port
// (another program took it between the free-port check and the start) is started again on
// other ports.
void RedisTestCluster::FormCluster() {
    for (std::size_t i = 0; i < pids_.size(); ++i) {
        for (int attempt = 0;; ++attempt) {
            if (Output("redis-cli -p " + std::to_string(ports_[i]) + " ping 2>/dev/null")
                    .starts_with("PONG")) {
                break;
            }
            int status = 0;
            // Replaces a node that has ended by itself, or that stayed silent for 100 pauses of 50
            // ms, about five seconds.
            if (::waitpid(pids_[i], &status, WNOHANG) == pids_[i] || attempt == 100) {
                if (attempt == 100) {
                    ::kill(pids_[i], SIGKILL);
                    ::waitpid(pids_[i], &status, 0);
                }
                RestartNode(i);
                // The new process gets its own waiting time.
                attempt = 0;
                continue;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    std::vector<std::string> create = {"redis-cli", "--cluster", "create"};
    for (const auto& node : nodes_) {
        create.push_back(node);
    }
    // One replica for each primary splits the six nodes into three primaries and three replicas.
    create.insert(create.end(), {"--cluster-replicas", "1", "--cluster-yes"});
    // Joining can fail for a while after the nodes answer, so it is tried up to 101 times, 100 ms
    // apart, before giving up.
    for (int attempt = 0;; ++attempt) {
        if (Run(create, folder_ / "create.log") == 0) {
            return;
        }
        if (attempt == 100) {
            throw std::runtime_error("the test cluster did not form");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Adds a place to each vector for RestartNode to fill, so nodes must be started in the order 0, 1,
// 2 and so on, with index equal to the current size.
void RedisTestCluster::StartNode(std::size_t index) {
    ports_.push_back(0);
    buses_.push_back(0);
    nodes_.emplace_back();
    pids_.push_back(0);
    RestartNode(index);
}

// A fresh node on other ports.
void RedisTestCluster::RestartNode(std::size_t index) {
    const auto dir = folder_ / std::to_string(index);
    // Removing the old folder also drops nodes.conf and the append-only files, so the node comes
    // back with no memory of a cluster or of keys.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const unsigned short port = FreeLoopbackPort();
    unsigned short bus = FreeLoopbackPort();
    // FreeLoopbackPort holds no reservation, so two calls may give the same number, but the client
    // port and the bus port must differ.
    while (bus == port) {
        bus = FreeLoopbackPort();
    }
    ports_[index] = port;
    buses_[index] = bus;
    nodes_[index] = "127.0.0.1:" + std::to_string(port);
    Launch(index);
}

// Starts the server on the ports and files already recorded for this index, which lets Revive
// bring back the same node. The bus port is given outright because the default, the client port
// plus 10000, can pass 65535 for high ports. Without daemonizing, the recorded process id stays
// that of the server.
void RedisTestCluster::Launch(std::size_t index) {
    const auto dir = folder_ / std::to_string(index);
    pids_[index] = (StartTiedProcess({"redis-server",
                                      "--port",
                                      std::to_string(ports_[index]),
                                      "--bind",
                                      "127.0.0.1",
                                      "--cluster-enabled",
                                      "yes",
                                      "--cluster-port",
                                      std::to_string(buses_[index]),
                                      "--cluster-config-file",
                                      (dir / "nodes.conf").string(),
                                      "--cluster-node-timeout",
                                      "1000",
                                      "--appendonly",
                                      "yes",
                                      "--save",
                                      "",
                                      "--repl-diskless-sync-delay",
                                      "0",
                                      "--dir",
                                      dir.string(),
                                      "--daemonize",
                                      "no"},
                                     dir / "redis.log"));
}

std::size_t RedisTestCluster::IndexOf(const std::string& node) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i] == node) {
            return i;
        }
    }
    throw std::invalid_argument("no node of the test cluster is at " + node);
}

// The node must be running: with a process id of 0, kill would signal the caller's own process
// group. Waiting for the process makes sure it is gone and its ports are released before Revive
// can use them.
void RedisTestCluster::Kill(std::size_t index) {
    ::kill(pids_[index], SIGKILL);
    ::waitpid(pids_[index], nullptr, 0);
    // Revive, SetNodeTimeout and Stop test for this 0.
    pids_[index] = 0;
}

// Does nothing for a live node and does not wait for the rejoin; call WaitUntilWhole for that.
void RedisTestCluster::Revive(std::size_t index) {
    if (pids_[index] == 0) {
        Launch(index);
    }
}

// The process and its sockets stay, so clients can meet silence instead of a refused connection.
// As with Kill, the node must be running.
void RedisTestCluster::Freeze(std::size_t index) {
    ::kill(pids_[index], SIGSTOP);
}

void RedisTestCluster::Thaw(std::size_t index) {
    ::kill(pids_[index], SIGCONT);
}

void RedisTestCluster::WaitUntilWhole() {
    // Makes up to 200 rounds with 50 ms between them, so at least ten seconds pass before it gives
    // up. A killed node prints nothing and keeps the cluster from counting as whole until it is
    // revived.
    for (int attempt = 0; attempt < 200; ++attempt) {
        bool ok = true;
        for (const auto port : ports_) {
            const std::string info =
                Output("redis-cli -p " + std::to_string(port) + " cluster info 2>/dev/null");
            if (info.find("cluster_state:ok") == std::string::npos) {
                ok = false;
                break;
            }
        }
        // Every replica has made its first copy, so writes can wait for it.
        std::size_t linked = 0;
        for (const auto port : ports_) {
            if (!ok) {
                break;
            }
            const std::string info =
                Output("redis-cli -p " + std::to_string(port) + " info replication 2>/dev/null");
            // Only a replica reports master_link_status, so three matches mean that all three
            // replicas are linked.
            linked += info.find("master_link_status:up") != std::string::npos ? 1 : 0;
        }
        ok = ok && linked == 3;
        if (ok) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("the test cluster did not come up");
}

// Changes the running processes only: a node revived later starts again with the 1000 ms given in
// Launch.
void RedisTestCluster::SetNodeTimeout(std::chrono::milliseconds timeout) {
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        if (pids_[i] != 0) {
            Run({"redis-cli", "-p", std::to_string(ports_[i]), "config", "set",
                 "cluster-node-timeout", std::to_string(timeout.count())},
                folder_ / "config.log");
        }
    }
}

RedisTestCluster::~RedisTestCluster() {
    Stop();
}

void RedisTestCluster::Stop() {
    // SIGCONT goes first because a frozen process would not act on SIGTERM. All nodes are
    // signalled before any is waited for, so they shut down side by side.
    for (const auto pid : pids_) {
        if (pid > 0) {
            ::kill(pid, SIGCONT);
            ::kill(pid, SIGTERM);
        }
    }
    for (const auto pid : pids_) {
        int status = 0;
        if (pid > 0) {
            ::waitpid(pid, &status, 0);
        }
    }
    // With the list empty, a second Stop signals nobody. The folder goes after the processes have
    // ended, as they write to it, and the error code keeps the removal from throwing in the
    // destructor.
    pids_.clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

RedisTestCluster& RedisTestCluster::Shared() {
    // Built once, on the first call, and destroyed at normal program exit, which stops the nodes.
    static RedisTestCluster cluster;
    return cluster;
}

void RedisTestCluster::Empty() const {
    for (const auto& node : nodes_) {
        const auto colon = node.rfind(':');
        const std::string command =
            "redis-cli -p " + node.substr(colon + 1) + " flushall >/dev/null 2>&1";
        // The status is ignored because a replica refuses the flush; it loses its keys through its
        // primary.
        [[maybe_unused]] const int status = std::system(command.c_str());
    }
}

}  // namespace truco
