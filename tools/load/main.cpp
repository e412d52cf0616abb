// truco-load: the request mix of online matches against a truco-db, with the figures an
// operator sizes a machine by. "polling" signs in the devices of many matches and replays
// their reads and writes at the game's pace; "peak" reads one small node as fast as the
// connections allow (with --no-auth it measures any server, such as the fixed-body anchor);
// "matches" plays real unattended online matches and times every move (OnlineMatchLoad).
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "LatencyHistogram.h"
#include "LoadConnection.h"
#include "MatchTraffic.h"
#include "OnlineMatchLoad.h"
#include "ServerList.h"

namespace {

namespace asio = boost::asio;
using truco::load::LatencyHistogram;
using truco::load::LoadConnection;
using truco::load::MatchTraffic;
using truco::load::PlannedRequest;
using truco::load::ServerList;
using Clock = std::chrono::steady_clock;

// One set of options for both modes; each mode reads only the fields it needs.
struct Settings {
    std::string server = "127.0.0.1:8765";
    std::size_t devices = 40000;
    std::size_t connections = 2000;
    unsigned threads = 4;
    double seconds = 30;
    double writesPerMatchSecond = 0.5;
    bool noAuth = false;
    std::string target = "/RoomsTruco08082021/Public/10000/InfoRoom.json";
    std::size_t rooms = 1;
    std::string label;
};

// Runs connections on threads until all have ended; one histogram pair per thread, merged.
class Run {
  public:
    Run(const Settings& settings, const std::vector<std::string>& tokens)
        : servers_(settings.server),
          tokens_(tokens),
          contexts_(settings.threads),
          reads_(settings.threads),
          writes_(settings.threads) {}

    // Must be called before Wait, which is what runs the contexts. The source is asked for the
    // connection's requests.
    void Add(std::size_t index, LoadConnection::Source source, bool paced, Clock::time_point end,
             LoadConnection::Observer observer = {}) {
        // A connection's context and histograms share this index, and one thread runs each
        // context, so the histograms need no lock. With 4 threads, connection 6 belongs to thread
        // 2.
        const std::size_t thread = index % contexts_.size();
        auto connection = std::make_shared<LoadConnection>(contexts_[thread], servers_.For(index),
                                                           std::move(source), tokens_, paced, end,
                                                           reads_[thread], writes_[thread]);
        if (observer) {
            connection->Observe(std::move(observer));
        }
        // Started only after the observer is set, so no answer can be missed.
        connection->Start();
    }

    // Returns when every context has run out of work, which is when its connections have ended. A
    // context without connections returns at once.
    void Wait() {
        std::vector<std::thread> threads;
        for (auto& context : contexts_) {
            threads.emplace_back([&context] { context.run(); });
        }
        for (auto& thread : threads) {
            thread.join();
        }
    }

    // To be read after Wait only, since the threads write to the parts without a lock until then.
    LatencyHistogram Reads() const { return Merged(reads_); }
    LatencyHistogram Writes() const { return Merged(writes_); }

  private:
    static LatencyHistogram Merged(const std::vector<LatencyHistogram>& parts) {
        LatencyHistogram all;
        for (const auto& part : parts) {
            all.Merge(part);
        }
        return all;
    }

    ServerList servers_;
    // A reference: the caller's tokens must outlive this object and stay unchanged while it runs.
    const std::vector<std::string>& tokens_;
    // Sized once in the constructor, as an io_context can be neither copied nor moved.
    std::vector<asio::io_context> contexts_;
    std::vector<LatencyHistogram> reads_;
    std::vector<LatencyHistogram> writes_;
};

// The rate is the count over the seconds passed in, so the caller decides what span it stands for.
void Report(const std::string& what, const LatencyHistogram& histogram, double seconds) {
    std::string statuses;
    for (const auto& [status, count] : histogram.Statuses()) {
        // Negative statuses are shown together under the word "error", each with its own count.
        statuses += fmt::format(" {}:{}",
                                status < 0 ? std::string("error") : std::to_string(status), count);
    }
    fmt::print(
        "{:<28} {:>9} requests {:>10.0f}/s  p50 {:7.2f} ms  p90 {:7.2f} ms  p99 {:7.2f} ms  "
        "p99.9 {:7.2f} ms  max {:8.2f} ms  statuses{}\n",
        what, histogram.Count(), static_cast<double>(histogram.Count()) / seconds,
        histogram.PercentileMs(0.5), histogram.PercentileMs(0.9), histogram.PercentileMs(0.99),
        histogram.PercentileMs(0.999), histogram.MaxMs(), statuses);
    std::fflush(stdout);
}

// Closed-loop requests from a shared counter, spread over the connections, until all are made.
void Each(const Settings& settings, const std::vector<std::string>& tokens, std::size_t count,
          const std::function<PlannedRequest(std::size_t)>& make, const std::string& what,
          LoadConnection::Observer observer = {}) {
    Run run(settings, tokens);
    std::atomic<std::size_t> next{0};
    const auto start = Clock::now();
    // No more connections than requests, but at least one: 10 requests with 2000 allowed open 10.
    const std::size_t connections = std::min(settings.connections, std::max<std::size_t>(count, 1));
    for (std::size_t c = 0; c < connections; ++c) {
        // The sources hold references to next and make, which is sound because Wait below returns
        // only after the connections have ended. The observer is copied, since every connection
        // needs its own.
        run.Add(
            c,
            [&next, count, &make] {
                // Each index is handed out once, whichever thread asks, so no request is made
                // twice.
                const std::size_t i = next.fetch_add(1);
                // Past the count, a connection gets an empty request in place of a real one.
                return i < count ? make(i) : PlannedRequest{};
            },
            false, start + std::chrono::hours(1), observer);
    }
    run.Wait();
    // The time really taken, as this load ends with its last answer and not at a set time.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    auto all = run.Reads();
    all.Merge(run.Writes());
    Report(what, all, seconds);
}

std::vector<std::string> SignIn(const Settings& settings) {
    // One slot per device, filled by index. A sign-up that fails leaves its slot empty, so the
    // later tokens still belong to the right devices.
    std::vector<std::string> tokens(settings.devices);
    std::mutex mutex;
    // Sign-ups are sent without tokens, as there are none yet.
    const std::vector<std::string> none;
    Each(
        settings, none, settings.devices,
        [](std::size_t i) { return PlannedRequest{{}, true, "POST", "/auth/v1/signUp", "{}", i}; },
        "sign-ups",
        [&](const PlannedRequest& request, int status, const std::string& body) {
            if (status == 200) {
                // Answers arrive on several threads, one for each context.
                std::lock_guard lock(mutex);
                tokens[request.device] = nlohmann::json::parse(body)["idToken"].get<std::string>();
            }
        });
    return tokens;
}

// Three stages in order: the devices sign in, the room records are written with their tokens, and
// only then does the paced load begin.
void Polling(const Settings& settings) {
    const auto tokens = SignIn(settings);
    // Four devices to a match, rounded down: 40003 devices make 10000 matches and the last three
    // only sign in.
    const std::size_t matches = settings.devices / 4;
    Each(
        settings, tokens, matches, [](std::size_t m) { return MatchTraffic::RoomRecord(m); },
        "room records");

    Run run(settings, tokens);
    // A short lead, so that the connections can be set up before the first planned request is due.
    const auto start = Clock::now() + std::chrono::milliseconds(200);
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(settings.seconds));
    // At most one connection per match, so each has at least one match to carry.
    const std::size_t connections = std::min(settings.connections, matches);
    std::vector<std::unique_ptr<MatchTraffic>> traffic;
    std::vector<std::unique_ptr<std::mutex>> locks;
    for (std::size_t c = 0; c < connections; ++c) {
        // Splits the matches into unbroken ranges whose sizes differ by one at most: 10 matches on
        // 4 connections give 0-1, 2-4, 5-6 and 7-9.
        const std::size_t first = matches * c / connections;
        const std::size_t last = matches * (c + 1) / connections;
        // Held by pointer, so the address given to the source stays valid while the vector grows.
        traffic.push_back(std::make_unique<MatchTraffic>(
            MatchTraffic::Settings{first, last - first, std::chrono::milliseconds(1250),
                                   settings.writesPerMatchSecond,
                                   static_cast<std::uint32_t>(c + 1)},
            start));
        auto* source = traffic.back().get();
        run.Add(
            c, [source] { return source->Next(); }, true, end);
    }
    run.Wait();
    // The planned length is used for the rate, not the time until the last connection ended.
    const double seconds = settings.seconds;
    Report(settings.label + "polling reads", run.Reads(), seconds);
    Report(settings.label + "polling writes", run.Writes(), seconds);
}

// Signs in and writes the room records first, unless told not to; then every connection repeats
// one read until the end.
void Peak(const Settings& settings) {
    std::vector<std::string> tokens;
    if (!settings.noAuth) {
        Settings few = settings;
        // Reading needs far fewer tokens than the polling load, so at most 1000 devices sign in.
        few.devices = std::min<std::size_t>(settings.connections, 1000);
        tokens = SignIn(few);
        Each(
            settings, tokens, settings.rooms,
            [](std::size_t m) { return MatchTraffic::RoomRecord(m); }, "room records");
    }
    Run run(settings, tokens);
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(settings.seconds));
    // Each connection keeps to one room: with 3 rooms, connection 7 reads room 1 throughout.
    for (std::size_t c = 0; c < settings.connections; ++c) {
        run.Add(
            c,
            [&settings, c] {
                // Many rooms spread the reads over the store's nodes, as players' rooms do.
                const std::string target =
                    settings.rooms > 1
                        ? MatchTraffic::RoomPath(c % settings.rooms) + "/InfoRoom.json"
                        : settings.target;
                return PlannedRequest{{}, false, "GET", target, "", c};
            },
            false, end);
    }
    run.Wait();
    Report(settings.label + "peak small reads", run.Reads(), settings.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    CLI::App app{"truco-load: online matches' requests against a truco-db, with latency figures"};
    // Exactly one mode has to be given, which is why the last branch below can take peak for
    // granted.
    app.require_subcommand(1);
    // Both modes bind their common options to the same settings; that is harmless, as only one of
    // them is parsed in a run.
    for (auto* mode :
         {app.add_subcommand("polling", "signed-in devices of matches at the game's pace"),
          app.add_subcommand("peak", "one small node read as fast as possible")}) {
        mode->add_option("--server", settings.server,
                         "host:port of the server, or several joined by commas: the "
                         "connections are spread evenly over them");
        mode->add_option("--connections", settings.connections, "connections kept open");
        mode->add_option("--threads", settings.threads, "threads of this tool")
            ->check(CLI::Range(1u, 256u));
        mode->add_option("--seconds", settings.seconds, "how long the load runs");
        mode->add_option("--label", settings.label, "text before each figure's name");
    }
    auto* polling = app.get_subcommand("polling");
    polling->add_option("--devices", settings.devices, "devices, four to a match");
    polling->add_option("--writes-per-match-second", settings.writesPerMatchSecond,
                        "writes a second of each match");
    auto* peak = app.get_subcommand("peak");
    peak->add_flag("--no-auth", settings.noAuth, "no sign-in: for servers without it");
    peak->add_option("--target", settings.target, "the node read");
    peak->add_option("--rooms", settings.rooms,
                     "read the records of this many rooms, one per connection in turn, "
                     "instead of --target");
    // Added before parsing, so that its command and options are known to the app.
    const auto onlineMatches = truco::load::OnlineMatchLoad::AddCommand(app);
    // On a parse error or a request for help this returns from main with the library's exit code.
    CLI11_PARSE(app, argc, argv);
    // Holds a value only if "matches" was chosen, and the load has then already run to its end
    // inside this call.
    if (const auto code = onlineMatches())
        return *code;
    if (polling->parsed()) {
        Polling(settings);
    } else {
        Peak(settings);
    }
    return 0;
}
