/*
 * Plays many whole matches at once in one process, a thread to each match, and prints latency
 * figures for one timed window. The main thread starts the matches, waits until each is seated,
 * has failed or has run out of time, sets the window, sleeps through it and raises a stop flag. A
 * match thread seats its devices, ticks their drivers until that flag, then adds its figures to
 * the shared ones under a lock. Request and record times take another path, from the database
 * clients into objects shared by all devices. The shared figures are printed without the lock,
 * which relies on the threads having been joined first.
 */
#include "OnlineMatchLoad.h"

#include <fmt/format.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "LatencyHistogram.h"
#include "MoveLog.h"
#include "MoveWatch.h"
#include "RequestTimes.h"
#include "TimedDatabase.h"
#include "TimedSeat.h"
#include "WriteToRead.h"
#include "controller/AutoplaySeat.h"
#include "controller/GameMultiController.h"
#include "model/Random.h"
#include "online/FirebaseGame.h"
#include "online/Room.h"
#include "platform/database/HttpRealtimeDatabase.h"
#include "platform/signin/HttpSignInService.h"
#include "profile/User.h"

namespace truco::load {

namespace {

using Clock = std::chrono::steady_clock;

// The unattended game's frame.
constexpr auto FRAME = std::chrono::milliseconds(20);
// Only the asking is this slow: Repeat checks for the result every FRAME, so an answer is noticed
// about 20 ms after it arrives.
constexpr auto ASK_AGAIN = std::chrono::seconds(1);

Clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// User plus system time of the whole process, all threads together. The difference of two readings
// over the elapsed time gives cores: 60 CPU seconds in a 120 s window is 0.50.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What every match thread shares with the one that runs the load.
struct Shared {
    explicit Shared(const OnlineMatchLoad::Settings& s) : settings(s) {}

    // Held by reference, so the caller's settings must outlive every match thread.
    const OnlineMatchLoad::Settings& settings;
    // Shared ownership, because each device's database client keeps these two as well.
    std::shared_ptr<RequestTimes> requests = std::make_shared<RequestTimes>();
    std::shared_ptr<WriteToRead> records = std::make_shared<WriteToRead>();
    // A match raises one of these two counters, once, when its seating ends; Run waits for their
    // sum to reach the number of matches.
    std::atomic<std::size_t> seated{0};
    std::atomic<std::size_t> failed{0};
    // Ends Play, and also any Repeat still waiting, so a match that is not yet seated gives up
    // too.
    std::atomic<bool> stop{false};
    // The window of timed moves, set once all matches are seated.
    std::mutex lock;
    // Both ends stay at max until Run sets them. Collect reads them only after stop, which is
    // raised later than that.
    Clock::time_point from = Clock::time_point::max();
    Clock::time_point to = Clock::time_point::max();
    // From here down to the failures, match threads write only while holding the lock; Run reads
    // them after the join.
    LatencyHistogram cards;
    LatencyHistogram calls;
    LatencyHistogram stored;
    std::uint64_t moves = 0;
    std::uint64_t unseen = 0;
    std::uint64_t hands = 0;
    std::uint64_t alerts = 0;
    // Endings are counted by device, so a match that all four devices saw end by score adds four.
    std::uint64_t endedByScore = 0;
    std::uint64_t endedByTime = 0;
    std::vector<std::string> failures;
};

// One device of a match: its own sign-in and database client, its session, and the match
// driver with the computer at its seat.
struct Device {
    std::shared_ptr<HttpSignInService> signIn;
    std::shared_ptr<HttpRealtimeDatabase> http;
    std::unique_ptr<FirebaseGame> session;
    User profile;
    std::unique_ptr<AutoplaySeat> computer;
    std::unique_ptr<TimedSeat> seat;
    std::unique_ptr<MoveWatch> watch;
    std::unique_ptr<GameMultiController> match;

    // The id marks this device's writes and reads in the shared records, so it must be unique over
    // the whole load, not just within the match.
    Device(const std::string& server, const Shared& shared, int id, std::string name) {
        signIn = std::make_shared<HttpSignInService>(server);
        http = std::make_shared<HttpRealtimeDatabase>(server, signIn);
        auto database = std::make_shared<TimedDatabase>(http, shared.requests, shared.records, id);
        OnlineSettings settings;
        settings.DatabaseAddress = server;
        session = std::make_unique<FirebaseGame>(
            [database, in = signIn](const std::string&) {
                // The session is given the timed wrapper and not the bare client; this is what
                // brings its requests into the shared figures.
                return std::optional<OnlinePlatform>(OnlinePlatform{database, in});
            },
            settings);
        profile.Name = std::move(name);
    }
    // The driver was built over the session, so it goes first, and the session goes before the
    // clients under it are closed.
    ~Device() {
        match.reset();
        session.reset();
        http->Close();
        signIn->Close();
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
};

// Asks again every second until done holds, or the deadline passes.
bool Repeat(Clock::time_point deadline, const std::atomic<bool>& stop,
            const std::function<void()>& ask, const std::function<bool()>& done) {
    // Due at once, so the first ask goes out on the first pass unless done already holds.
    auto next = Clock::now();
    while (Clock::now() < deadline && !stop) {
        if (done())
            return true;
        if (Clock::now() >= next) {
            ask();
            // Counted from the end of the ask, so a slow ask is still followed by a full second's
            // pause.
            next = Clock::now() + ASK_AGAIN;
        }
        std::this_thread::sleep_for(FRAME);
    }
    // One last check, so that a result which came during the final sleep counts even though the
    // deadline has passed or stop was raised.
    return done();
}

// One match from the sign-ins to the end of the run, on a thread of its own.
class LoadMatch {
  public:
    LoadMatch(Shared& shared, std::size_t index) : _shared(shared), _index(index) {}

    void Run() {
        Random::SeedFromDevice();
        // Spreads the sign-ins: with a spread of 10 s, a draw of 0.25 waits 2.5 s.
        std::this_thread::sleep_for(Seconds(_shared.settings.spread * Random::Unit()));
        // Taken after the delay, so a match that starts late still has the whole setup timeout.
        // Run allows for this by waiting for the spread plus the timeout.
        const auto deadline = Clock::now() + Seconds(_shared.settings.setupTimeout);
        const std::string why = Seat(deadline);
        if (!why.empty()) {
            ++_shared.failed;
            std::lock_guard lock(_shared.lock);
            _shared.failures.push_back(fmt::format("match {}: {}", _index, why));
            return;
        }
        ++_shared.seated;
        Play();
        Collect();
    }

  private:
    // Signs the four in, one creates a public room, the others join it, until all see it full.
    std::string Seat(Clock::time_point deadline) {
        // Ids run on across matches: match 3 has devices 12 to 15. Each device is held by pointer
        // because it cannot be copied and others keep references into it.
        for (int i = 0; i < 4; ++i)
            _devices.push_back(std::make_unique<Device>(_shared.settings.server, _shared,
                                                        static_cast<int>(_index * 4) + i,
                                                        fmt::format("Load{}-{}", _index, i)));
        // All four sign-ins are started before the first is waited for, so they overlap instead of
        // adding up.
        for (auto& device : _devices) {
            device->session->InitializeFB();
            if (!device->session->Started)
                return "no connection to the database";
            device->session->LoginAnonymous();
        }
        for (auto& device : _devices) {
            bool ok = false;
            // Nothing is asked again here, as the sign-in is already under way. Done holds for any
            // answer, good or bad, so a refusal ends the wait at once and ok tells the two apart.
            const bool ended = Repeat(
                deadline, _shared.stop, [] {},
                [&] {
                    if (const auto check = device->session->CheckLoginAnonymous()) {
                        ok = check->Ok;
                        return true;
                    }
                    return false;
                });
            if (!ended || !ok)
                return "the sign-in failed";
        }
        FirebaseGame& creator = *_devices.front()->session;
        if (!Repeat(
                deadline, _shared.stop,
                [&] { creator.CreatePublicRoom(_devices.front()->profile); },
                [&] { return creator.CreatedRoom.load(); }))
            return "no room made";
        // Read only once CreatedRoom is set; the other three need this name to join.
        const std::string name = creator.Room()->Name;
        // One device at a time: the next asks only when this one's flag, the same CreatedRoom the
        // creator waits for, is set.
        for (std::size_t i = 1; i < _devices.size(); ++i) {
            FirebaseGame& session = *_devices[i]->session;
            if (!Repeat(
                    deadline, _shared.stop,
                    [&] { session.JoinPublicRoom(name, _devices[i]->profile); },
                    [&] { return session.CreatedRoom.load(); }))
                return "no seat in room " + name;
        }
        // Each device has to see the full room through its own session, since its driver is built
        // from that session's room below. Until a room is there, done simply stays false.
        for (auto& device : _devices) {
            FirebaseGame& session = *device->session;
            if (!Repeat(
                    deadline, _shared.stop, [&] { session.UpdateStatusRoom(); },
                    [&] {
                        const auto room = session.Room();
                        return room && room->PlayerCount() == Room::MAX_PLAYERS;
                    }))
                return "room " + name + " did not fill";
        }
        // Only now is the seat number settled. The parts are made in order of need: the timed seat
        // wraps the computer, and the driver takes the session, the seat and the watch by
        // reference.
        for (auto& device : _devices) {
            const int seat = device->session->MyPosition;
            device->computer = std::make_unique<AutoplaySeat>(seat, device->profile.Name);
            device->seat = std::make_unique<TimedSeat>(
                *device->computer,
                [this, seat](Clock::time_point when) { _log.Decided(seat, when); });
            device->watch = std::make_unique<MoveWatch>(_log, seat);
            device->match =
                std::make_unique<GameMultiController>(*device->session, *device->session->Room(),
                                                      seat, *device->seat, device->watch.get());
        }
        // An empty reason means the match is seated.
        return {};
    }

    // One thread ticks the four devices in turn, so the alert count needs no lock until Collect
    // adds it to the shared one.
    void Play() {
        auto next = Clock::now();
        while (!_shared.stop) {
            for (auto& device : _devices) {
                device->match->Tick();
                if (device->match->TakeAlert())
                    ++_alerts;
            }
            // Steps from the last due time, not from now, so the work is taken out of the sleep: a
            // pass of 5 ms sleeps about 15 ms.
            next += FRAME;
            const auto now = Clock::now();
            // After a pass longer than a frame the next starts at once and the lost frames are
            // dropped. Without this, a stall would be followed by a burst of ticks.
            if (next < now)
                next = now;
            std::this_thread::sleep_until(next);
        }
    }

    // Runs on the match's own thread after stop. The lock covers both reading the window and
    // merging into the shared histograms.
    void Collect() {
        std::lock_guard lock(_shared.lock);
        const auto figures =
            _log.Collect(_shared.from, _shared.to, _shared.cards, _shared.calls, _shared.stored);
        _shared.moves += figures.moves;
        _shared.unseen += figures.unseen;
        _shared.alerts += _alerts;
        const GameMultiController& first = *_devices.front()->match;
        // The first device speaks for the match; adding up all four would count each hand four
        // times.
        _shared.hands += static_cast<std::uint64_t>(first.Game().Matches());
        for (const auto& device : _devices) {
            const auto ending = device->match->MatchEnding();
            if (ending == GameMultiController::Ending::Score)
                ++_shared.endedByScore;
            else if (ending == GameMultiController::Ending::ByTime)
                ++_shared.endedByTime;
        }
    }

    Shared& _shared;
    std::size_t _index;
    std::vector<std::unique_ptr<Device>> _devices;
    MoveLog _log;
    std::uint64_t _alerts = 0;
};

// Names are padded to 36 characters to line up the columns; a longer one pushes its own row to the
// right.
void Print(const std::string& what, const LatencyHistogram& histogram) {
    fmt::print(
        "{:<36} {:>8}  p50 {:8.1f} ms  p90 {:8.1f} ms  p99 {:8.1f} ms  p99.9 {:8.1f} ms  "
        "max {:8.1f} ms  failed {}\n",
        what, histogram.Count(), histogram.PercentileMs(0.5), histogram.PercentileMs(0.9),
        histogram.PercentileMs(0.99), histogram.PercentileMs(0.999), histogram.MaxMs(),
        histogram.Failures());
}

}  // namespace

// Blocks for the whole load and returns 0 only if every match was seated, otherwise 1, even when
// figures were printed.
int OnlineMatchLoad::Run(const Settings& settings) {
    Shared shared(settings);
    std::vector<std::unique_ptr<LoadMatch>> matches;
    std::vector<std::thread> threads;
    for (std::size_t m = 0; m < settings.matches; ++m) {
        matches.push_back(std::make_unique<LoadMatch>(shared, m));
        // The thread keeps a plain pointer. It stays valid while the vector grows, because the
        // vector moves only the owning pointers, and the matches are cleared after the join.
        threads.emplace_back([match = matches.back().get()] { match->Run(); });
    }
    const auto setupEnd = Clock::now() + Seconds(settings.spread + settings.setupTimeout);
    // Failures count too, so 9 seated and 1 failed out of 10 end the wait at once instead of at
    // the time limit.
    while (shared.seated + shared.failed < settings.matches && Clock::now() < setupEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // With a warm-up of 20 s and a window of 120 s, moves count from 20 s to 140 s after this
    // moment.
    const auto from = Clock::now() + Seconds(settings.warmup);
    const auto to = from + Seconds(settings.seconds);
    {
        std::lock_guard lock(shared.lock);
        shared.from = from;
        shared.to = to;
    }
    // Must be set before the window opens: until then both ends lie at max and every record read
    // is left out.
    shared.records->Window(from, to);
    fmt::print(
        "{}{} matches seated, {} not; timing the moves made in {:.0f} s after {:.0f} s of "
        "play\n",
        settings.label, shared.seated.load(), shared.failed.load(), settings.seconds,
        settings.warmup);
    std::fflush(stdout);
    std::this_thread::sleep_until(from);
    // Drops the requests of the sign-ins and the warm-up, so that only those answered from now on
    // are counted.
    shared.requests->Restart();
    const double cpuFrom = CpuSeconds();
    std::this_thread::sleep_until(to);
    const double cpu = CpuSeconds() - cpuFrom;
    // Copied before the grace time, during which the devices go on making requests that must not
    // enter the rate.
    const LatencyHistogram reads = shared.requests->Reads();
    const LatencyHistogram writes = shared.requests->Writes();
    // The matches play on, so that a move made just before the window closed can still reach the
    // other devices.
    std::this_thread::sleep_for(Seconds(settings.grace));
    shared.stop = true;
    for (auto& thread : threads)
        thread.join();
    matches.clear();

    for (const auto& why : shared.failures)
        fmt::print("{}\n", why);
    // Merged into a copy, as the cards are also printed on their own.
    LatencyHistogram all = shared.cards;
    all.Merge(shared.calls);
    const std::string& label = settings.label;
    Print(label + "move seen by the others, all", all);
    Print(label + "move seen by the others, cards", shared.cards);
    Print(label + "move seen by the others, calls", shared.calls);
    Print(label + "own move stored", shared.stored);
    const LatencyHistogram writeToRead = shared.records->Moves();
    Print(label + "move written to read, each other", writeToRead);
    Print(label + "deal written to read, each other", shared.records->Deals());
    Print(label + "requests, reads", reads);
    Print(label + "requests, writes", writes);
    fmt::print(
        "{}moves timed {}, not seen everywhere by the end {}; hands {}; alerts {}; "
        "devices ended by score {}, by time {}; load tool {:.2f} cores\n",
        label, shared.moves, shared.unseen, shared.hands, shared.alerts, shared.endedByScore,
        shared.endedByTime, cpu / settings.seconds);
    // The main figures once more as key=value pairs on one line. The rate divides by the window's
    // length: 12000 requests in 120 s give 100.
    fmt::print(
        "summary matches={} seated={} moves={} unseen={} p50_ms={:.0f} p90_ms={:.0f} "
        "p99_ms={:.0f} max_ms={:.0f} w2r_p50_ms={:.0f} w2r_p99_ms={:.0f} read_p99_ms={:.1f} "
        "write_p99_ms={:.1f} "
        "requests_per_s={:.0f} failed_requests={} by_time={} tool_cores={:.2f}\n",
        settings.matches, shared.seated.load(), shared.moves, shared.unseen, all.PercentileMs(0.5),
        all.PercentileMs(0.9), all.PercentileMs(0.99), all.MaxMs(), writeToRead.PercentileMs(0.5),
        writeToRead.PercentileMs(0.99), reads.PercentileMs(0.99), writes.PercentileMs(0.99),
        static_cast<double>(reads.Count() + writes.Count()) / settings.seconds,
        reads.Failures() + writes.Failures(), shared.endedByTime, cpu / settings.seconds);
    std::fflush(stdout);
    return shared.seated == settings.matches ? 0 : 1;
}

std::function<std::optional<int>()> OnlineMatchLoad::AddCommand(CLI::App& app) {
    // Shared, because the options write into these fields during parsing and the returned function
    // reads them later, both after this function has returned.
    auto settings = std::make_shared<Settings>();
    auto* command = app.add_subcommand(
        "matches", "real unattended online matches, four devices each, on the real clock");
    command->add_option("--server", settings->server, "the server's address, http://host:port");
    command->add_option("--matches", settings->matches, "matches played at the same time")
        ->check(CLI::Range(std::size_t{1}, std::size_t{5000}));
    command->add_option("--spread", settings->spread, "seconds over which the matches start");
    command->add_option("--warmup", settings->warmup, "seconds of play before moves are timed");
    command->add_option("--seconds", settings->seconds, "seconds within which moves are timed");
    command->add_option("--grace", settings->grace, "seconds more for the last moves to arrive");
    command->add_option("--setup-timeout", settings->setupTimeout,
                        "seconds a match may take to be seated");
    command->add_option("--label", settings->label, "text before each figure's name");
    // The command belongs to the app, so the app must still exist when this function is called.
    return [command, settings]() -> std::optional<int> {
        if (!command->parsed())
            return std::nullopt;
        return Run(*settings);
    };
}

}  // namespace truco::load
