#include "server/redis/RedisTestCluster.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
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

// Each node is tied to the test program: it gets SIGKILL when the program ends, however it
// ends (a failed assertion, a crash, a time-out of the test runner), so no node outlives the
// run. It keeps none of the program's other files open, so it holds no lock of the caller.
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log) {
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(127);  // the program ended before the line above took hold
        }
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::close_range(3, ~0U, 0);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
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
    try {
        for (std::size_t i = 0; i < 6; ++i) {
            StartNode(i);
        }
        FormCluster();
        WaitUntilWhole();
    } catch (...) {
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
            if (::waitpid(pids_[i], &status, WNOHANG) == pids_[i] || attempt == 100) {
                if (attempt == 100) {
                    ::kill(pids_[i], SIGKILL);
                    ::waitpid(pids_[i], &status, 0);
                }
                RestartNode(i);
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
    create.insert(create.end(), {"--cluster-replicas", "1", "--cluster-yes"});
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
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const unsigned short port = FreePort();
    unsigned short bus = FreePort();
    while (bus == port) {
        bus = FreePort();
    }
    ports_[index] = port;
    buses_[index] = bus;
    nodes_[index] = "127.0.0.1:" + std::to_string(port);
    Launch(index);
}

void RedisTestCluster::Launch(std::size_t index) {
    const auto dir = folder_ / std::to_string(index);
    pids_[index] = (Spawn({"redis-server",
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

void RedisTestCluster::Kill(std::size_t index) {
    ::kill(pids_[index], SIGKILL);
    ::waitpid(pids_[index], nullptr, 0);
    pids_[index] = 0;
}

void RedisTestCluster::Revive(std::size_t index) {
    if (pids_[index] == 0) {
        Launch(index);
    }
}

void RedisTestCluster::Freeze(std::size_t index) {
    ::kill(pids_[index], SIGSTOP);
}

void RedisTestCluster::Thaw(std::size_t index) {
    ::kill(pids_[index], SIGCONT);
}

void RedisTestCluster::WaitUntilWhole() {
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
    Stop();
}

void RedisTestCluster::Stop() {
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
    pids_.clear();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

RedisTestCluster& RedisTestCluster::Shared() {
    static RedisTestCluster cluster;
    return cluster;
}

}  // namespace truco
