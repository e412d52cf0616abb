// What truco-db spends on one request without the network: the handler answering a poll of a
// room record and a card play written, on each store, and the store's own reads and commits.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "auth/TokenSigner.h"
#include "http/Metrics.h"
#include "http/RequestHandler.h"
#include "rules/AccessRules.h"
#include "store/MemoryStore.h"
#include "store/SqliteStore.h"

namespace {

using namespace truco::server;

// Stored by the constructor of Bench and read back by the poll benchmark.
const std::string kRoomRecord =
    R"({"CurrentDate":"12/24/2026 12:00:00","Name":"10000","Password":"abcd","Status":"Ready",)"
    R"("Type":"Public","Players":["Ana","Rui","Eva","Leo"],)"
    R"("AvatarPlayers":["Basico","Basico","Basico","Basico"],)"
    R"("IdPlayers":[10001,10002,10003,10004],"DeckRoom":"Cards0;Black"})";
// The position in the body, 2, matches the last part of the path the play is written to.
const std::string kPlay = R"({"myCard":"C4","currentRound":1,"isHidden":false,"wantTruco":false,)"
                          R"("myAnswerTruco":-1,"myPosition":2,"myCounter":-1})";

// A handler over a fresh store of the kind asked for, with the shipped rules.
class Bench {
  public:
    // The process id in the folder's name keeps two runs at the same time apart.
    explicit Bench(bool sqlite)
        : folder_(std::filesystem::temp_directory_path() /
                  ("truco-server-bench-" + std::to_string(::getpid()))),
          signer_(std::string(32, 'k')),
          rules_(AccessRules::Load(std::string(TRUCO_RESOURCES_DIR) + "/server/rules.json")) {
        // Clears what an earlier process with the same id may have left, so that the SQLite store
        // starts without an old database.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        if (sqlite) {
            store_ = std::make_unique<SqliteStore>(
                SqliteStore::Options{folder_ / "tree.sqlite3", "normal", 512});
        } else {
            store_ = std::make_unique<MemoryStore>();
        }
        // Limits this high keep the rate limiter from turning requests away, since the whole load
        // comes from one user and one address. They are set before the handler is built from the
        // configuration.
        config_.userRate = config_.addressRate = 1e12;
        config_.userBurst = config_.addressBurst = 1e12;
        handler_ = std::make_unique<RequestHandler>(config_, *store_, rules_, signer_, metrics_);
        // Signed once and reused, so signing is not part of a request's time. The hour has to
        // outlast the benchmark.
        token_ =
            signer_.Sign("bench-user", std::chrono::system_clock::now() + std::chrono::hours(1));
        // The room goes in through the handler like any other request, so the token must be ready
        // by now.
        Send(boost::beast::http::verb::put, "/RoomsTruco08082021/Public/10000/InfoRoom.json",
             kRoomRecord);
    }
    ~Bench() {
        // The order matters: the handler was given the store and goes first, then the store is
        // closed and destroyed, and only then is the folder with its database deleted.
        handler_.reset();
        store_->Close();
        store_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Builds a request, hands it straight to the handler and returns the HTTP status. Building it
    // counts in the measured time. The 11 is Beast's way of writing HTTP/1.1.
    int Send(boost::beast::http::verb method, const std::string& target, const std::string& body) {
        RequestHandler::Request request{method, target, 11};
        request.set(boost::beast::http::field::authorization, "Bearer " + token_);
        request.body() = body;
        // Derives the length header from the body, so it has to come after the body is set.
        request.prepare_payload();
        Metrics::Route route{};
        const auto now =
            RequestHandler::Now{std::chrono::system_clock::now(), std::chrono::steady_clock::now()};
        return handler_->Handle(request, "127.0.0.1", now, route).result_int();
    }

  private:
    std::filesystem::path folder_;
    ServerConfig config_;
    TokenSigner signer_;
    AccessRules rules_;
    Metrics metrics_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<RequestHandler> handler_;
    std::string token_;
};

void BM_ServerPollsARoomRecord(benchmark::State& state) {
    // Argument 1 picks the SQLite store and 0 the one in memory. The set-up happens before the
    // loop and is not timed.
    Bench bench(state.range(0) == 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.Send(boost::beast::http::verb::get,
                                            "/RoomsTruco08082021/Public/10000/InfoRoom.json", ""));
    }
    state.SetLabel(state.range(0) == 1 ? "sqlite" : "memory");
}
BENCHMARK(BM_ServerPollsARoomRecord)->Arg(0)->Arg(1);

void BM_ServerWritesACardPlay(benchmark::State& state) {
    Bench bench(state.range(0) == 1);
    int round = 0;
    for (auto _ : state) {
        // The round goes 0, 1, 2 and back to 0, so from the fourth write on each play replaces an
        // earlier one and the tree stops growing.
        const std::string target =
            "/RoomsTruco08082021/Public/10000/Match1/" + std::to_string(round++ % 3) + "/2.json";
        benchmark::DoNotOptimize(bench.Send(boost::beast::http::verb::put, target, kPlay));
    }
    state.SetLabel(state.range(0) == 1 ? "sqlite, one commit each" : "memory");
}
BENCHMARK(BM_ServerWritesACardPlay)->Arg(0)->Arg(1);

}  // namespace
