#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/database/DbFaultPlan.h"
#include "platform/database/DbScheduler.h"
#include "platform/database/RealtimeDatabase.h"

namespace truco {

// A database with a bad network in front of another one: every request is delayed, and may be
// lost before it is applied, have its answer lost after it was applied, reach the store twice,
// or be overtaken by later requests. Each request's fate is drawn from the plan's seed when it
// is made, and every delay runs on the scheduler, so with a stepped scheduler and the same calls
// a run replays exactly. The inner database's answer is awaited on the scheduler's thread, which
// keeps the order of the store's changes that of the schedule.
class FaultyRealtimeDatabase final : public RealtimeDatabase {
  public:
    struct Counts {
        std::uint64_t requests = 0;
        std::uint64_t lostBefore = 0;
        std::uint64_t lostAfter = 0;
        std::uint64_t duplicated = 0;
        std::uint64_t heldBack = 0;
    };

    FaultyRealtimeDatabase(std::shared_ptr<RealtimeDatabase> inner,
                           std::shared_ptr<DbScheduler> scheduler, DbFaultPlan plan);
    ~FaultyRealtimeDatabase() override;

    void GetValue(const std::string& path, Continuation done) override;
    void GetChildOfEach(const std::string& path, const std::string& childKey,
                        Continuation done) override;
    void SetRawJsonValue(const std::string& path, const std::string& json,
                         Continuation done) override;
    void SetValue(const std::string& path, const std::string& value, Continuation done) override;
    void SetValue(const std::string& path, const std::vector<std::string>& values,
                  Continuation done) override;
    void RemoveValue(const std::string& path, Continuation done) override;
    void SetRawJsonValueIf(const std::string& path, const std::string& json,
                           const std::string& expectedVersion, Continuation done) override;
    void GetBoards(const std::string& path, std::vector<DbBoardOrder> orders,
                   Continuation done) override;
    // Cancels every request still on the way, waits for running continuations, closes the inner
    // database.
    void Close() override;

    // How many faults were drawn so far.
    Counts FaultCounts() const;

    // One request as the inner database is asked it.
    using Request = std::function<void(RealtimeDatabase& inner, Continuation done)>;

  private:
    struct State;

    void Send(bool isWrite, Request request, Continuation done);

    std::shared_ptr<DbScheduler> _scheduler;
    std::shared_ptr<State> _state;
};

}  // namespace truco
