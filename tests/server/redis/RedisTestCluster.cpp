#include "server/redis/RedisTestCluster.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace truco {
namespace {

unsigned short FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    return pid;
}

int Run(const std::vector<std::string>& args, const std::filesystem::path& log) {
    const pid_t pid = Spawn(args, log);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    folder_ = std::filesystem::temp_directory_path() /
              ("truco-redis-cluster-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    for (std::size_t i = 0; i < 6; ++i) {
        StartNode(i);
    }
    std::vector<std::string> create = {"redis-cli", "--cluster", "create"};
    for (const auto& node : nodes_) {
        create.push_back(node);
    }
    create.insert(create.end(), {"--cluster-replicas", "1", "--cluster-yes"});
    // The nodes may still be opening their ports.
    for (int attempt = 0;; ++attempt) {
        if (Run(create, folder_ / "create.log") == 0) {
            break;
        }
        if (attempt == 50) {
            throw std::runtime_error("the test cluster did not form");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    WaitForClusterOk();
}

void RedisTestCluster::StartNode(std::size_t index) {
    const auto dir = folder_ / std::to_string(index);
    std::filesystem::create_directories(dir);
    const unsigned short port = FreePort();
    unsigned short bus = FreePort();
    while (bus == port) {
        bus = FreePort();
    }
    ports_.push_back(port);
    nodes_.push_back("127.0.0.1:" + std::to_string(port));
    pids_.push_back(Spawn({"redis-server",
                           "--port",
                           std::to_string(port),
                           "--bind",
                           "127.0.0.1",
                           "--cluster-enabled",
                           "yes",
                           "--cluster-port",
                           std::to_string(bus),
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

void RedisTestCluster::WaitForClusterOk() {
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

RedisTestCluster::~RedisTestCluster() {
    for (const auto pid : pids_) {
        ::kill(pid, SIGTERM);
    }
    for (const auto pid : pids_) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

RedisTestCluster& RedisTestCluster::Shared() {
    static RedisTestCluster cluster;
    return cluster;
}

}  // namespace truco
