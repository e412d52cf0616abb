// How long the leaderboards take to open with many profile copies: by the boards truco-db keeps,
// and by reading every copy, as the game did before the server kept them. Fills a store with
// copies, then times both ways against a running truco-db, up to the list the game fills its
// boards from.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "online/FirebaseGeneral.h"
#include "online/UserFirebase.h"
#include "platform/database/HttpRealtimeDatabase.h"
#include "platform/signin/HttpSignInService.h"
#include "store/RedisStore.h"
#include "store/SqliteStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using truco::server::LeaderboardIndex;

// Splits at commas and drops empty parts, so "a:1,,b:2," gives two entries and an empty text gives
// none.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

// Copies as players send them: small counts, so that many tie.
nlohmann::json Copy(std::mt19937& random, int id) {
    // Both ends are included, so draw(0, 0) is valid and gives 0. That matters for a player with
    // no games.
    auto draw = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // The game counts are drawn first because they cap the wins: with 40 games the wins fall
    // between 0 and 40, so no copy has more wins than games.
    const int gamesSingle = draw(0, 600);
    const int gamesMulti = draw(0, 300);
    return {{"id", id},
            {"recoveryPassword", 0},
            {"name", "Player " + std::to_string(id)},
            {"winSingle", draw(0, gamesSingle)},
            {"winMultiplayer", draw(0, gamesMulti)},
            {"rankPoints", draw(0, 3000)},
            {"gameSingle", gamesSingle},
            {"gameMultiplayer", gamesMulti},
            {"avatar", "Basico"},
            {"lastLogin", "12/01/2026 18:30:00"}};
}

// Writes the copies in batches from several threads at once. The threads share no work list: each
// claims the next range of indexes from one atomic counter until the range starts at or past the
// end. The batch size must be positive, or the counter would never advance.
void Fill(truco::server::Store& store, int copies, int threads, int batchSize) {
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    const auto start = Clock::now();
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([&, t] {
            // Each thread has its own generator, since sharing one would be a data race. The seeds
            // are fixed, so a single writer produces the same copies on each run; with several
            // writers, which thread gets which range depends on timing.
            std::mt19937 random(static_cast<unsigned>(1000 + t));
            while (true) {
                // With 1200 copies and batches of 500 the claims start at 0, 500 and 1000. The
                // last one is cut to 200 copies by the min below, and the next claim, 1500, ends
                // the thread.
                const int first = next.fetch_add(batchSize);
                if (first >= copies)
                    return;
                truco::server::WriteBatch batch;
                for (int i = first; i < std::min(copies, first + batchSize); ++i) {
                    // The same number serves as the key and as the id inside the copy, and the
                    // ranges do not overlap, so each copy gets a key of its own.
                    const int id = 10000 + i;
                    batch.writes.push_back(
                        {LeaderboardIndex::Copies().Child(std::to_string(id)), Copy(random, id)});
                }
                // Tries a batch up to six times, with 200 ms between tries. The batch is not
                // changed, so a repeat sends the same keys and values. The sixth failure is
                // rethrown, and as nothing in the thread catches it, the program ends.
                for (int attempt = 0;; ++attempt) {
                    try {
                        store.Commit(batch);
                        break;
                    } catch (const std::exception& error) {
                        if (attempt == 5)
                            throw;
                        fmt::print(stderr, "  a write failed ({}), again\n", error.what());
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    }
                }
                // fetch_add returns the count before the addition, so the batch is added again to
                // get the total including it.
                const int total = done.fetch_add(static_cast<int>(batch.writes.size())) +
                                  static_cast<int>(batch.writes.size());
                // Prints when this batch crosses a multiple of 100000. Going from 99800 to 100300
                // changes the quotient from 0 to 1; going from 100300 to 100800 leaves it at 1 and
                // prints nothing. The atomic total means just one thread sees each crossing.
                if (total / 100000 != (total - static_cast<int>(batch.writes.size())) / 100000)
                    fmt::print(stderr, "  {} copies written\n", total);
            }
        });
    }
    // The threads use this function's locals by reference, so all must finish before it returns.
    // The time printed below therefore covers the last write too.
    for (auto& writer : writers)
        writer.join();
    fmt::print("filled {} copies in {:.1f} s\n", copies,
               std::chrono::duration<double>(Clock::now() - start).count());
}

// The outcome of one opening. An empty error means success; after a failure the other fields keep
// their zeros.
struct Opened {
    double seconds = 0;
    std::size_t users = 0;
    std::size_t bytes = 0;
    std::string error;
};

// One opening of the leaderboards as the session does it: the request, then the list of copies
// the boards are filled from.
Opened Open(truco::HttpRealtimeDatabase& database, bool byBoards) {
    // The callback refers to this promise and to the start time on the stack. Waiting on the
    // future at the end keeps both alive until the callback has delivered its result.
    std::promise<Opened> result;
    const auto start = Clock::now();
    auto done = [&](const truco::DbOutcome& outcome) {
        Opened opened;
        if (!outcome.IsCompleted()) {
            opened.error = outcome.Error;
            result.set_value(opened);
            return;
        }
        opened.bytes = outcome.Snapshot.GetRawJsonValue().size();
        std::vector<truco::UserFirebase> users;
        if (byBoards) {
            const auto boards = truco::DbBoards::Parse(outcome.Snapshot.GetRawJsonValue(),
                                                       truco::FirebaseGeneral::LeaderboardOrders());
            // One player can stand on several boards, and each place carries the copy. Keying by
            // the database key lists that player once: first on two boards still makes one entry,
            // and emplace keeps the copy met first.
            std::map<std::string, std::string> onBoards;
            for (const auto& board : *boards)
                for (const auto& place : board)
                    onBoards.emplace(place.Key, place.RawJson);
            for (const auto& [key, copy] : onBoards)
                if (auto user = truco::UserFirebase::FromJson(copy))
                    users.push_back(std::move(*user));
        } else {
            // Here each copy under the node is parsed, so the work grows with the number of stored
            // copies and not with the length of the boards.
            for (const auto& child : outcome.Snapshot.Children())
                if (auto user = truco::UserFirebase::FromJson(child.GetRawJsonValue()))
                    users.push_back(std::move(*user));
        }
        opened.users = users.size();
        // The clock stops after the list is built, so the time covers the request, the transfer
        // and the parsing.
        opened.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.set_value(opened);
    };
    // Both ways share the same callback, so they differ only in what is asked for and how the
    // answer is unpacked.
    if (byBoards)
        database.GetBoards(truco::FirebaseGeneral::NODE_USERS,
                           truco::FirebaseGeneral::LeaderboardOrders(), done);
    else
        database.GetValue(truco::FirebaseGeneral::NODE_USERS, done);
    return result.get_future().get();
}

// Signs in once, then times the two ways one after the other over the same database object.
// Returns 1 without measuring when the sign-in leaves no current user.
int Measure(const std::string& server, int repeat, long timeoutMs) {
    truco::HttpSignInService::Options options;
    options.http.timeoutMs = timeoutMs;
    auto signIn = std::make_shared<truco::HttpSignInService>(server, options);
    std::promise<void> signedIn;
    // The callback only signals that the attempt has ended. Whether it worked is read from the
    // current user afterwards, so a failed attempt also releases the wait.
    signIn->SignInAnonymously([&](const truco::SignInOutcome&) { signedIn.set_value(); });
    signedIn.get_future().get();
    if (!signIn->CurrentUser()) {
        fmt::print(stderr, "no sign-in at {}\n", server);
        return 1;
    }
    truco::CurlWorker::Options http;
    http.timeoutMs = timeoutMs;
    truco::HttpRealtimeDatabase database(server, signIn, http);
    for (const bool byBoards : {true, false}) {
        std::vector<double> times;
        Opened last;
        for (int i = 0; i < repeat; ++i) {
            last = Open(database, byBoards);
            // A failure ends the remaining opens of this way, but the times already taken are
            // still reported and the other way still gets its turn.
            if (!last.error.empty()) {
                fmt::print("{}: failed: {}\n", byBoards ? "boards" : "full read", last.error);
                break;
            }
            times.push_back(last.seconds);
        }
        // Without a single time there is no median or best to index, so the way is skipped.
        if (times.empty())
            continue;
        std::sort(times.begin(), times.end());
        // The median is the element at half the count after sorting: index 2 of 5 opens is the
        // true middle, and index 2 of 4 is the upper of the two middle ones. Bytes and copies come
        // from the last open alone.
        fmt::print(
            "{:>9}: median {:.4f} s, best {:.4f} s over {} opens; {} bytes, {} copies listed\n",
            byBoards ? "boards" : "full read", times[times.size() / 2], times.front(), times.size(),
            last.bytes, last.users);
    }
    database.Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"truco-leaderboard: the leaderboards' open time with many profile copies"};
    // Exactly one of fill and measure must be given, so after parsing, a run that is not measure
    // is fill.
    app.require_subcommand(1);

    auto* fill = app.add_subcommand("fill", "write profile copies straight into a store");
    // The options are bound to these variables by reference: the initial values act as defaults,
    // and the variables must live until parsing is over.
    std::string store = "sqlite";
    std::string file;
    std::string nodes;
    int copies = 1000000;
    int threads = 8;
    int batch = 500;
    fill->add_option("--store", store, "sqlite or redis")
        ->check(CLI::IsMember({"sqlite", "redis"}));
    fill->add_option("--file", file,
                     "with sqlite: the store's file (truco-db's data folder/tree.sqlite3)");
    fill->add_option("--redis-nodes", nodes,
                     "with redis: host:port of cluster nodes, comma-separated");
    fill->add_option("--copies", copies, "how many copies");
    fill->add_option("--threads", threads, "writers at once (redis)");
    fill->add_option("--batch", batch, "copies in one write");

    auto* measure = app.add_subcommand("measure", "time the leaderboards' opening both ways");
    std::string server = "http://127.0.0.1:8765";
    int repeat = 5;
    long timeoutMs = 120000;
    measure->add_option("--server", server, "the truco-db to ask");
    measure->add_option("--repeat", repeat, "opens of each way");
    measure->add_option("--timeout-ms", timeoutMs, "the time one request may take");

    // On a parse error, and also on --help, this macro prints the message and returns from main
    // with the matching exit code.
    CLI11_PARSE(app, argc, argv);
    if (measure->parsed())
        return Measure(server, repeat, timeoutMs);
    if (store == "sqlite") {
        truco::server::SqliteStore sqlite({file, "normal", 512});
        // SQLite allows one writer at a time, so a single thread is used here and --threads has no
        // effect.
        Fill(sqlite, copies, 1, batch);
        sqlite.Close();
    } else {
        // Filling is not what is measured: no replica is waited for.
        truco::server::RedisStore redis({Split(nodes), std::chrono::milliseconds(5000), false});
        // The name check on --store leaves redis as the only other value, so this branch needs no
        // test of its own. Only here does the requested number of writers apply.
        Fill(redis, copies, threads, batch);
        redis.Close();
    }
    return 0;
}
