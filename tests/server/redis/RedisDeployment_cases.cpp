// The deployment for players who outgrow one machine, as the game meets it: two truco-db
// processes on one Redis Cluster, sharing a signing key, behind HAProxy. The game's own HTTP
// clients keep playing while one of the servers stops and the other is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/database/DbOutcome.h"
#include "platform/database/HttpRealtimeDatabase.h"
#include "platform/signin/HttpSignInService.h"
#include "server/redis/RedisTestCluster.h"
#include "support/TiedProcess.h"
#include "support/TrucoDbServer.h"

namespace truco {
namespace {

using namespace std::chrono_literals;
using Continuation = RealtimeDatabase::Continuation;

DbOutcome Await(const std::function<void(Continuation)>& request) {
    auto promise = std::make_shared<std::promise<DbOutcome>>();
    request([promise](const DbOutcome& outcome) { promise->set_value(outcome); });
    auto future = promise->get_future();
    if (future.wait_for(60s) != std::future_status::ready) {
        throw std::runtime_error("no answer came");
    }
    return future.get();
}

// Two truco-db processes on the shared test cluster and HAProxy in front of them, on free
// loopback ports, with the load balancer's settings of the local deployment script.
class Deployment {
  public:
    Deployment() {
        folder_ = std::filesystem::temp_directory_path() /
                  ("truco-deployment-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        for (int i = 0; i < 2; ++i) {
            StartServer(i, 0);
        }
        front_ = FreeLoopbackPort();
        haproxy_ = StartTiedProcess({"haproxy", "-f", TRUCO_HAPROXY_CONFIG, "-db"},
                                    folder_ / "haproxy.log",
                                    {{"TRUCO_FRONT", Address(front_)},
                                     {"TRUCO_DB1", Address(servers_[0]->Port())},
                                     {"TRUCO_DB2", Address(servers_[1]->Port())}});
        for (int attempt = 0; !AnswersOk(front_, "/healthz"); ++attempt) {
            if (attempt == 500) {
                throw std::runtime_error("HAProxy did not answer");
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    ~Deployment() {
        ::kill(haproxy_, SIGTERM);
        ::waitpid(haproxy_, nullptr, 0);
        servers_[0].reset();
        servers_[1].reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::string FrontUrl() const { return "http://" + Address(front_); }
    TrucoDbServer& Server(int i) { return *servers_[i]; }
    // Starts a stopped server again where the load balancer looks for it.
    void Restart(int i) {
        const unsigned short port = servers_[i]->Port();
        servers_[i].reset();
        StartServer(i, port);
    }

  private:
    static std::string Address(unsigned short port) { return "127.0.0.1:" + std::to_string(port); }

    void StartServer(int i, unsigned short port) {
        std::string nodes;
        for (const auto& node : RedisTestCluster::Shared().Nodes()) {
            nodes += (nodes.empty() ? "" : ",") + node;
        }
        TrucoDbServer::Options options;
        options.settings = {{"store", "redis"},
                            {"redis-nodes", nodes},
                            {"key-file", (folder_ / "token.key").string()},
                            {"trusted-proxy", "127.0.0.1"},
                            {"listen", Address(port)}};
        servers_[i].emplace(options);
    }

    std::filesystem::path folder_;
    std::optional<TrucoDbServer> servers_[2];
    unsigned short front_ = 0;
    pid_t haproxy_ = -1;
};

// A device of the game: its sign-in and database clients against the load balancer, writing
// and reading back what a match writes, and sending a request again when it fails, as the
// match does.
class Device {
  public:
    Device(const std::string& front, int number)
        : signIn_(std::make_shared<HttpSignInService>(
              front, HttpSignInService::Options{{}, [this] { return Now(); }, 60, {}})),
          db_(front, signIn_),
          room_("RoomsTruco08082021/Public/deployment-" + std::to_string(number)) {}

    bool SignIn() {
        auto promise = std::make_shared<std::promise<SignInOutcome>>();
        signIn_->SignInAnonymously(
            [promise](const SignInOutcome& outcome) { promise->set_value(outcome); });
        return promise->get_future().get().Kind == SignInOutcomeKind::Completed;
    }

    // One hand's decision written and read back; false when it failed even when sent again.
    bool Step() {
        const int step = steps_++;
        const std::string path = room_ + "/Match" + std::to_string(step) + "/Analyse/0";
        const std::string value = step % 2 == 0 ? "500" : "600";
        if (!Retried([&](Continuation done) { db_.SetValue(path, value, done); })) {
            return false;
        }
        written_[path] = value;
        std::optional<std::string> read;
        const bool got =
            Retried([&](Continuation done) { db_.GetValue(path, done); },
                    [&](const DbOutcome& outcome) { read = outcome.Snapshot.Value(); });
        return got && read == value;
    }

    // Makes the id token count as expired, so the next request renews it on whichever
    // server it reaches.
    void AgeToken() { clockOffset_ += 7200; }

    int Faults() const { return faults_; }
    unsigned Renewals() const { return signIn_->Renewals(); }
    const std::map<std::string, std::string>& Written() const { return written_; }
    HttpRealtimeDatabase& Db() { return db_; }

  private:
    double Now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                   .count() +
               clockOffset_.load();
    }

    bool Retried(const std::function<void(Continuation)>& request,
                 const std::function<void(const DbOutcome&)>& take = {}) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const DbOutcome outcome = Await(request);
            if (outcome.IsCompleted()) {
                if (take) {
                    take(outcome);
                }
                return true;
            }
            ++faults_;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    std::atomic<double> clockOffset_{0};
    std::shared_ptr<HttpSignInService> signIn_;
    HttpRealtimeDatabase db_;
    std::string room_;
    int steps_ = 0;
    int faults_ = 0;
    std::map<std::string, std::string> written_;
};

TEST(RedisDeploymentTest, TheGamesClientsCarryOnWhenOneOfTwoServersStopsOrDies) {
    Deployment deployment;
    std::vector<std::unique_ptr<Device>> devices;
    for (int d = 0; d < 2; ++d) {
        devices.push_back(std::make_unique<Device>(deployment.FrontUrl(), d));
        ASSERT_TRUE(devices.back()->SignIn());
    }
    // The devices play on while the servers go, a step every few milliseconds each.
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::atomic<int> lost{0};
    std::vector<std::thread> players;
    for (auto& device : devices) {
        players.emplace_back([&, player = device.get()] {
            while (!stop) {
                lost += player->Step() ? 0 : 1;
                ++steps;
                std::this_thread::sleep_for(10ms);
            }
        });
    }
    // A number of steps, and, after a server went or came back, past the load balancer's
    // health checks (two half a second apart) that tell it so.
    auto playFor = [&](int count, std::chrono::milliseconds checks = 1200ms) {
        const int target = steps + count;
        const auto checked = std::chrono::steady_clock::now() + checks;
        while (steps < target || std::chrono::steady_clock::now() < checked) {
            std::this_thread::sleep_for(1ms);
        }
    };
    playFor(20, 0ms);
    // An operator's stop: the server ends what it is doing and goes.
    EXPECT_EQ(deployment.Server(0).Stop(), 0);
    for (auto& device : devices) {
        device->AgeToken();
    }
    playFor(40);
    deployment.Restart(0);
    playFor(20);
    // A crash: the server is gone in the middle of requests.
    deployment.Server(1).Kill();
    playFor(40);
    stop = true;
    for (auto& player : players) {
        player.join();
    }
    EXPECT_EQ(lost, 0) << "a request failed even when the device sent it again";
    for (auto& device : devices) {
        EXPECT_GE(device->Renewals(), 1u) << "the id token was renewed through the other server";
        for (const auto& written : device->Written()) {
            const auto read =
                Await([&](Continuation done) { device->Db().GetValue(written.first, done); });
            EXPECT_EQ(read.Snapshot.Value(), written.second) << written.first;
        }
    }
    int faults = 0;
    for (auto& device : devices) {
        faults += device->Faults();
    }
    RecordProperty("faults_sent_again", faults);
}

}  // namespace
}  // namespace truco
