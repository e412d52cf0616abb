#include "support/TrucoDbServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace truco {
namespace {

using namespace std::chrono_literals;

// Sanitizer builds start slowly on a busy machine; this bounds a start that will never come.
constexpr auto kStartLimit = 60s;
constexpr int kStopLimitMs = 15000;

std::filesystem::path MakeTemporaryFolder(const char* name) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    return pattern;
}

// One GET /healthz over a plain socket: true when it answers 200.
bool Healthy(unsigned short port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool healthy = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request =
            "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            char answer[64] = {};
            const ssize_t got = ::recv(fd, answer, sizeof answer - 1, 0);
            healthy = got > 12 && std::string(answer, 12) == "HTTP/1.1 200";
        }
    }
    ::close(fd);
    return healthy;
}

}  // namespace

TrucoDbServer::TrucoDbServer() : TrucoDbServer(Options{}) {}

TrucoDbServer::TrucoDbServer(Options options) : options_(std::move(options)) {
    scratch_ = MakeTemporaryFolder("truco-db-test");
    if (options_.dataDir.empty()) {
        dataDir_ = scratch_ / "data";
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
    }
    Start();
}

TrucoDbServer::~TrucoDbServer() {
    if (Running()) {
        Stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

std::filesystem::path TrucoDbServer::Binary() {
    return TRUCO_DB_BINARY;
}

std::string TrucoDbServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string TrucoDbServer::Log() const {
    std::ifstream in(scratch_ / "truco-db.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void TrucoDbServer::Start() {
    if (Running()) {
        throw std::logic_error("truco-db is running already");
    }
    const auto portFile = scratch_ / "port";
    std::filesystem::remove(portFile);
    std::map<std::string, std::string> settings = {
        {"listen", "127.0.0.1:0"},
        {"data-dir", dataDir_.string()},
        {"port-file", portFile.string()},
        {"store", options_.store == StoreKind::Sqlite ? "sqlite" : "memory"},
        {"threads", "2"},
        {"writer-threads", "8"},
        {"log-level", "warn"},
        {"user-rate", "100000"},
        {"user-burst", "100000"},
        {"address-rate", "100000"},
        {"address-burst", "100000"},
        {"sign-up-rate", "100000"},
        {"sign-up-burst", "100000"},
    };
    for (const auto& [name, value] : options_.settings) {
        settings[name] = value;
    }
    std::vector<std::string> arguments = {Binary().string()};
    for (const auto& [name, value] : settings) {
        arguments.push_back("--" + name);
        arguments.push_back(value);
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const auto logFile = (scratch_ / "truco-db.log").string();

    pid_ = ::fork();
    if (pid_ < 0) {
        throw std::runtime_error("cannot start truco-db");
    }
    if (pid_ == 0) {
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            ::dup2(log, STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("truco-db ended at start:\n" + Log());
        }
        std::ifstream in(portFile);
        unsigned port = 0;
        if (in >> port && port > 0 && Healthy(static_cast<unsigned short>(port))) {
            port_ = static_cast<unsigned short>(port);
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
    Kill();
    throw std::runtime_error("truco-db did not answer in time:\n" + Log());
}

int TrucoDbServer::Wait(int timeoutMs) {
    for (int waited = 0;; waited += 10) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            if (WIFEXITED(status)) {
                return WEXITSTATUS(status);
            }
            return WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
        }
        if (waited >= timeoutMs) {
            return 1000;
        }
        std::this_thread::sleep_for(10ms);
    }
}

int TrucoDbServer::Stop() {
    if (!Running()) {
        return 0;
    }
    ::kill(pid_, SIGTERM);
    const int status = Wait(kStopLimitMs);
    if (status != 1000) {
        return status;
    }
    Kill();
    return -SIGKILL;
}

void TrucoDbServer::Kill() {
    if (!Running()) {
        return;
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace truco
