#include "platform/database/FaultyRealtimeDatabase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/database/MemoryRealtimeDatabase.h"
#include "platform/database/SteppedDbScheduler.h"

namespace truco {
namespace {

using Continuation = RealtimeDatabase::Continuation;

// Notes every request that reaches the store, in the order it arrives, then lets the tree in
// the process carry it out.
class RecordingDatabase final : public RealtimeDatabase {
  public:
    explicit RecordingDatabase(std::shared_ptr<MemoryJsonTree> tree) : _inner(std::move(tree)) {}

    std::vector<std::string> arrived;

    void GetValue(const std::string& path, Continuation done) override {
        arrived.push_back("get " + path);
        _inner.GetValue(path, std::move(done));
    }
    void GetChildOfEach(const std::string& path, const std::string& key,
                        Continuation done) override {
        arrived.push_back("each " + path);
        _inner.GetChildOfEach(path, key, std::move(done));
    }
    void SetRawJsonValue(const std::string& path, const std::string& json,
                         Continuation done) override {
        arrived.push_back("set " + path + " " + json);
        _inner.SetRawJsonValue(path, json, std::move(done));
    }
    void SetValue(const std::string& path, const std::string& value, Continuation done) override {
        arrived.push_back("set " + path + " " + value);
        _inner.SetValue(path, value, std::move(done));
    }
    void SetValue(const std::string& path, const std::vector<std::string>& values,
                  Continuation done) override {
        arrived.push_back("set " + path + " " + nlohmann::json(values).dump());
        _inner.SetValue(path, values, std::move(done));
    }
    void RemoveValue(const std::string& path, Continuation done) override {
        arrived.push_back("remove " + path);
        _inner.RemoveValue(path, std::move(done));
    }
    void SetRawJsonValueIf(const std::string& path, const std::string& json,
                           const std::string& version, Continuation done) override {
        arrived.push_back("set-if " + path + " " + json);
        _inner.SetRawJsonValueIf(path, json, version, std::move(done));
    }
    void Close() override { _inner.Close(); }

  private:
    MemoryRealtimeDatabase _inner;
};

// What one device saw: each answer with the virtual time it came at.
struct Trace {
    std::vector<std::string> lines;
    void Note(double time, const std::string& what, const DbOutcome& outcome) {
        static const char* const KINDS[] = {"completed", "faulted", "cancelled", "conflict"};
        lines.push_back(std::to_string(time) + " " + what + " " +
                        KINDS[static_cast<int>(outcome.Kind)] + " " +
                        outcome.Snapshot.GetRawJsonValue());
    }
};

class FaultyDatabaseTest : public ::testing::Test {
  protected:
    std::shared_ptr<MemoryJsonTree> tree = std::make_shared<MemoryJsonTree>();
    std::shared_ptr<SteppedDbScheduler> clock = std::make_shared<SteppedDbScheduler>();

    struct Device {
        std::shared_ptr<RecordingDatabase> store;
        std::unique_ptr<FaultyRealtimeDatabase> db;
    };

    Device MakeDevice(const DbFaultPlan& plan) {
        Device device;
        device.store = std::make_shared<RecordingDatabase>(tree);
        device.db = std::make_unique<FaultyRealtimeDatabase>(device.store, clock, plan);
        return device;
    }

    std::string Stored(const std::string& path) {
        return tree->Read(DbPath(path)).GetRawJsonValue();
    }
};

DbFaultPlan Latency(double low, double high) {
    DbFaultPlan plan;
    plan.minLatency = low;
    plan.maxLatency = high;
    return plan;
}

TEST_F(FaultyDatabaseTest, AnAnswerComesAfterTheLatencyBothWaysAndNeverInsideTheCall) {
    auto device = MakeDevice(Latency(0.1, 0.1));
    std::vector<double> answeredAt;
    device.db->SetValue("Rooms/1/TurnCard", std::string("C4"),
                        [&](const DbOutcome&) { answeredAt.push_back(clock->Now()); });
    EXPECT_TRUE(answeredAt.empty());
    clock->RunUntil(0.15);
    EXPECT_EQ(Stored("Rooms/1/TurnCard"), R"("C4")") << "the write reached the store";
    EXPECT_TRUE(answeredAt.empty()) << "its answer is still on the way back";
    clock->RunUntil(1);
    ASSERT_EQ(answeredAt.size(), 1u);
    EXPECT_DOUBLE_EQ(answeredAt[0], 0.2);
}

struct LossCase {
    std::string what;
    double lossBefore;
    double lossAfter;
    bool applied;
};

TEST_F(FaultyDatabaseTest, ALostRequestOrAnswerFaultsAfterTheTimeout) {
    const std::vector<LossCase> cases{
        {"lost on the way to the store", 1, 0, false},
        {"answer lost after the write", 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DbFaultPlan plan = Latency(0.05, 0.05);
        plan.lossBefore = c.lossBefore;
        plan.lossAfter = c.lossAfter;
        plan.timeout = 3;
        auto device = MakeDevice(plan);
        const double start = clock->Now();
        std::vector<std::pair<double, DbOutcome>> answers;
        device.db->SetValue(
            "Rooms/lost/TurnCard", std::string("D7"),
            [&](const DbOutcome& outcome) { answers.emplace_back(clock->Now(), outcome); });
        ASSERT_TRUE(clock->RunAll());
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].second.IsFaulted());
        EXPECT_DOUBLE_EQ(answers[0].first, start + 3);
        EXPECT_EQ(Stored("Rooms/lost/TurnCard") == R"("D7")", c.applied);
        device.db->RemoveValue("Rooms/lost", nullptr);
        device.db->Close();
        tree->Write(DbPath("Rooms"), nullptr);
    }
}

TEST_F(FaultyDatabaseTest, ADuplicatedWriteReachesTheStoreTwiceAndIsAnsweredOnce) {
    DbFaultPlan plan = Latency(0.01, 0.02);
    plan.duplicate = 1;
    auto device = MakeDevice(plan);
    int answers = 0;
    device.db->SetValue("Rooms/1/Analyse/0", std::string("600"),
                        [&](const DbOutcome&) { ++answers; });
    device.db->GetValue("Rooms/1/Analyse/0", [&](const DbOutcome&) { ++answers; });
    ASSERT_TRUE(clock->RunAll());
    EXPECT_EQ(answers, 2);
    const std::vector<std::string> expected{"set Rooms/1/Analyse/0 600", "get Rooms/1/Analyse/0",
                                            "set Rooms/1/Analyse/0 600"};
    EXPECT_EQ(device.store->arrived, expected) << "reads are never repeated, writes may be";
    EXPECT_EQ(device.db->FaultCounts().duplicated, 1u);
}

TEST_F(FaultyDatabaseTest, AReplayedOldWriteCanOverwriteANewerOne) {
    // The damage a duplicate does in a match: a stale room record lands after the fresh one.
    DbFaultPlan plan = Latency(0, 0);
    plan.duplicate = 1;
    plan.duplicateDelay = 1;
    plan.seed = 7;
    auto device = MakeDevice(plan);
    device.db->SetRawJsonValue("Rooms/1/Status", R"("Waiting")", nullptr);
    clock->RunUntil(0);
    auto fresh = MakeDevice(DbFaultPlan::None());
    fresh.db->SetRawJsonValue("Rooms/1/Status", R"("Ready")", nullptr);
    clock->RunUntil(0);
    EXPECT_EQ(Stored("Rooms/1/Status"), R"("Ready")");
    ASSERT_TRUE(clock->RunAll());
    EXPECT_EQ(Stored("Rooms/1/Status"), R"("Waiting")");
}

TEST_F(FaultyDatabaseTest, HeldBackRequestsAreOvertakenAndWithoutFaultsOrderIsKept) {
    struct OrderCase {
        std::string what;
        double holdBack;
        bool inCallOrder;
    };
    const std::vector<OrderCase> cases{{"no faults", 0, true}, {"held back", 0.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DbFaultPlan plan;
        plan.holdBack = c.holdBack;
        auto device = MakeDevice(plan);
        std::vector<std::string> calls;
        for (int seat = 0; seat < 20; ++seat) {
            const std::string path = "Rooms/1/0/" + std::to_string(seat);
            calls.push_back("set " + path + " C4");
            device.db->SetValue(path, std::string("C4"), nullptr);
        }
        ASSERT_TRUE(clock->RunAll());
        EXPECT_EQ(device.store->arrived == calls, c.inCallOrder);
        std::vector<std::string> sorted = device.store->arrived;
        std::sort(sorted.begin(), sorted.end());
        std::sort(calls.begin(), calls.end());
        EXPECT_EQ(sorted, calls) << "every request arrives once";
    }
}

// Four devices on one tree play out a round with every fault in the plan: each writes its card
// play, then polls until it has seen all four. Returns what each device saw and the final tree.
std::vector<std::string> PlayARoundOnABadNetwork(std::uint64_t seed) {
    auto tree = std::make_shared<MemoryJsonTree>();
    auto clock = std::make_shared<SteppedDbScheduler>();
    DbFaultPlan plan;
    plan.seed = seed;
    plan.minLatency = 0.02;
    plan.maxLatency = 0.4;
    plan.lossBefore = 0.15;
    plan.lossAfter = 0.15;
    plan.duplicate = 0.2;
    plan.holdBack = 0.2;
    plan.timeout = 2;

    struct Seat {
        std::unique_ptr<FaultyRealtimeDatabase> db;
        Trace trace;
        bool sent = false;
        bool sawAll = false;
        bool busy = false;
    };
    std::vector<Seat> seats(4);
    for (std::size_t i = 0; i < seats.size(); ++i) {
        plan.seed = seed * 10 + i;
        seats[i].db = std::make_unique<FaultyRealtimeDatabase>(
            std::make_shared<MemoryRealtimeDatabase>(tree), clock, plan);
    }
    // The devices act on their one-second ticks, as the match driver resends and polls.
    for (double tick = 0; tick < 60; tick += 1) {
        clock->RunUntil(tick);
        for (std::size_t i = 0; i < seats.size(); ++i) {
            Seat& seat = seats[i];
            if (seat.sawAll || seat.busy)
                continue;
            seat.busy = true;
            const std::string mine = "Room/Match1/0/" + std::to_string(i);
            if (!seat.sent) {
                seat.db->SetRawJsonValue(
                    mine, R"({"myCard":"C4","myPosition":)" + std::to_string(i) + "}",
                    [&seat, &clock](const DbOutcome& outcome) {
                        seat.trace.Note(clock->Now(), "send", outcome);
                        seat.sent = outcome.IsCompleted();
                        seat.busy = false;
                    });
            } else {
                seat.db->GetValue("Room/Match1/0", [&seat, &clock](const DbOutcome& outcome) {
                    seat.trace.Note(clock->Now(), "poll", outcome);
                    seat.sawAll = outcome.Snapshot.ChildrenCount() == 4;
                    seat.busy = false;
                });
            }
        }
    }
    clock->RunAll();
    std::vector<std::string> seen;
    for (auto& seat : seats) {
        seat.db->Close();
        EXPECT_TRUE(seat.sawAll) << "seed " << seed;
        seen.insert(seen.end(), seat.trace.lines.begin(), seat.trace.lines.end());
        seen.push_back("--");
    }
    seen.push_back(tree->Read(DbPath("Room")).GetRawJsonValue());
    return seen;
}

TEST(FaultyDatabaseReplay, FourDevicesOnABadNetworkReplayExactlyFromTheSeed) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const auto first = PlayARoundOnABadNetwork(seed);
        EXPECT_EQ(PlayARoundOnABadNetwork(seed), first);
        EXPECT_NE(PlayARoundOnABadNetwork(seed + 100), first) << "the seed decides the run";
    }
}

TEST_F(FaultyDatabaseTest, EveryContinuationRunsExactlyOnceWhateverTheFaults) {
    DbFaultPlan plan = Latency(0, 1);
    plan.lossBefore = 0.2;
    plan.lossAfter = 0.2;
    plan.duplicate = 0.3;
    plan.holdBack = 0.3;
    auto device = MakeDevice(plan);
    std::map<int, int> answers;
    for (int i = 0; i < 200; ++i) {
        const std::string path = "Rooms/1/Hands/" + std::to_string(i % 4);
        auto done = [&answers, i](const DbOutcome&) { ++answers[i]; };
        if (i % 2 == 0)
            device.db->SetValue(path, std::vector<std::string>{"C4", "D7"}, done);
        else
            device.db->GetValue(path, done);
    }
    ASSERT_TRUE(clock->RunAll());
    ASSERT_EQ(answers.size(), 200u);
    for (const auto& [request, count] : answers)
        EXPECT_EQ(count, 1) << "request " << request;
    const auto counts = device.db->FaultCounts();
    EXPECT_EQ(counts.requests, 200u);
    EXPECT_GT(counts.lostBefore, 0u);
    EXPECT_GT(counts.lostAfter, 0u);
    EXPECT_GT(counts.duplicated, 0u);
    EXPECT_GT(counts.heldBack, 0u);
}

TEST_F(FaultyDatabaseTest, CloseCancelsWhatIsOnTheWayOnceAndForAll) {
    auto device = MakeDevice(Latency(0.5, 0.5));
    std::vector<DbOutcomeKind> answers;
    auto note = [&](const DbOutcome& outcome) { answers.push_back(outcome.Kind); };
    device.db->SetValue("Rooms/1/TurnCard", std::string("C4"), note);
    clock->RunUntil(0.6);                           // applied, answer on the way back
    device.db->GetValue("Rooms/1/TurnCard", note);  // not yet sent
    device.db->Close();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], DbOutcomeKind::Cancelled);
    EXPECT_EQ(answers[1], DbOutcomeKind::Cancelled);
    ASSERT_TRUE(clock->RunAll());
    EXPECT_EQ(answers.size(), 2u) << "nothing answers after Close";
    device.db->GetValue("Rooms/1/TurnCard", note);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2], DbOutcomeKind::Cancelled);
}

TEST_F(FaultyDatabaseTest, CloseFromInsideAContinuationDoesNotWaitForItself) {
    auto device = MakeDevice(Latency(0.1, 0.1));
    bool closed = false;
    device.db->GetValue("Rooms", [&](const DbOutcome&) {
        device.db->Close();
        closed = true;
    });
    ASSERT_TRUE(clock->RunAll());
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace truco
