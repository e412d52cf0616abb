/*
 * Runs a real truco-db process for a test, in a scratch folder that holds its log, its port file
 * and, unless the caller names another, its data. Start launches the binary and returns once the
 * health check answers. Stop asks politely and falls back to Kill after a time limit. The process
 * id is set to -1 whenever the process has been reaped, and data and log stay in place between a
 * Stop and the next Start.
 */
#include "support/TrucoDbServer.h"

#include "support/TiedProcess.h"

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
    // mkdtemp replaces the six X characters in the string itself, so the pattern must be writable
    // and is the real path afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + name + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    return pattern;
}

}  // namespace

TrucoDbServer::TrucoDbServer() : TrucoDbServer(Options{}) {}

TrucoDbServer::TrucoDbServer(Options options) : options_(std::move(options)) {
    scratch_ = MakeTemporaryFolder("truco-db-test");
    // A folder given by the caller lies outside the scratch folder's care and is kept, so another
    // server can open the same data later.
    if (options_.dataDir.empty()) {
        dataDir_ = scratch_ / "data";
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
    }
    Start();
}

TrucoDbServer::~TrucoDbServer() {
    // The server must end before its scratch folder is removed.
    if (Running()) {
        Stop();
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

std::filesystem::path TrucoDbServer::Binary() {
    // The path is a macro set by the build.
    return TRUCO_DB_BINARY;
}

std::string TrucoDbServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Holds the output of all starts of this object, as each start appends to the same file.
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
    // A port file from an earlier start would name a port that is no longer served.
    std::filesystem::remove(portFile);
    // Port 0 lets the server choose, so tests can run side by side, and the high rates keep the
    // limits from getting in a test's way.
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
    // Applied last, so a test can replace a default, for example to try a low rate.
    for (const auto& [name, value] : options_.settings) {
        settings[name] = value;
    }
    std::vector<std::string> arguments = {Binary().string()};
    for (const auto& [name, value] : settings) {
        arguments.push_back("--" + name);
        arguments.push_back(value);
    }
    // Tied to the test program, so that a crashed or timed-out test leaves no server behind.
    pid_ = StartTiedProcess(arguments, scratch_ / "truco-db.log");

    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Notices a server that ended early at once, without using up the whole limit, and puts
        // its log in the error.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("truco-db ended at start:\n" + Log());
        }
        std::ifstream in(portFile);
        unsigned port = 0;
        // The file can exist before the server answers or before the number is complete, so a
        // successful health check is needed as well.
        if (in >> port && port > 0 && AnswersOk(static_cast<unsigned short>(port), "/healthz")) {
            port_ = static_cast<unsigned short>(port);
            return;
        }
        std::this_thread::sleep_for(5ms);
    }
    // Without this the late server would keep running behind the exception.
    Kill();
    throw std::runtime_error("truco-db did not answer in time:\n" + Log());
}

// Polls every 10 ms. Gives the exit code, from 0 to 255, or the negated signal number, such as -15
// for SIGTERM. 1000 lies outside both ranges and means the process is still running.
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

// Gives 0 when nothing runs, otherwise the result of Wait.
int TrucoDbServer::Stop() {
    if (!Running()) {
        return 0;
    }
    ::kill(pid_, SIGTERM);
    const int status = Wait(kStopLimitMs);
    if (status != 1000) {
        return status;
    }
    // After about 15 seconds the server is forced to end, and -9 tells the test that it did not
    // stop by itself.
    Kill();
    return -SIGKILL;
}

void TrucoDbServer::Kill() {
    if (!Running()) {
        return;
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // The process has been waited for, so its id may be reused by the system and must not be
    // signalled again.
    pid_ = -1;
}

}  // namespace truco
