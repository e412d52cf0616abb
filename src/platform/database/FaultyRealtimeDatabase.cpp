/*
 * Passes requests to an inner database through a scheduler that delays, loses or repeats them as
 * the plan says. Send files the continuation under an id and draws the request's fate; Forward
 * applies the request to the store and schedules the answer; Finish takes the continuation out of
 * the pending map and runs it. Whoever removes an entry from that map answers it, so a timeout, an
 * answer and Close cannot answer the same request twice. The mutex guards the map, the random
 * numbers and the counts, and is released before a continuation runs.
 */
#include "platform/database/FaultyRealtimeDatabase.h"

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <utility>

namespace truco {

namespace {

DbOutcome TimedOut() {
    return DbOutcome{DbOutcomeKind::Faulted, {}, "the request timed out"};
}

DbOutcome Cancelled() {
    return DbOutcome{DbOutcomeKind::Cancelled, {}, "the database was closed"};
}

void RunGuarded(const RealtimeDatabase::Continuation& done, const DbOutcome& outcome) {
    try {
        if (done)
            done(outcome);
    } catch (...) {
        // A continuation that gives up by throwing has nobody to report to.
    }
}

// What the seed decides about one request. Every request draws the same numbers in the same
// order whatever its fate, so one fault more or less does not shift the rest of the run.
struct Fate {
    bool lostBefore;
    bool lostAfter;
    bool duplicated;
    double toStore;
    double heldBack;
    double toCaller;
    double duplicateAfter;
};

}  // namespace

struct FaultyRealtimeDatabase::State : std::enable_shared_from_this<State> {
    std::shared_ptr<RealtimeDatabase> inner;
    // Not owned: the scheduler holds tasks that hold this state. Tasks only use it while they
    // run on it, and the wrapper keeps it alive while calls can come.
    DbScheduler* scheduler = nullptr;
    DbFaultPlan plan;

    // Not recursive, so no continuation may run while it is held: one that sends a new request
    // would lock it again.
    mutable std::mutex mutex;
    std::condition_variable idle;
    std::mt19937_64 random;
    std::map<std::uint64_t, Continuation> pending;
    std::uint64_t nextId = 0;
    // Continuations that Finish has taken out of pending but not yet completed; Close waits for
    // them.
    int running = 0;
    bool closed = false;
    Counts counts;

    // The state whose continuation runs on this thread now, so that Close called from inside one
    // does not wait for itself.
    static thread_local const State* runningHere;

    // The top 53 of 64 random bits, scaled by 2 to the power of -53, give a number from 0 up to
    // but not including 1. A chance of 0 therefore never hits and a chance of 1 hits each time.
    double Chance() { return static_cast<double>(random() >> 11) * 0x1.0p-53; }
    double Between(double low, double high) { return low + (high - low) * Chance(); }

    // Takes eight random numbers per request. The caller must hold the mutex, because the
    // generator and the counts change here.
    Fate Draw(bool isWrite) {
        Fate fate{};
        fate.lostBefore = Chance() < plan.lossBefore;
        fate.lostAfter = Chance() < plan.lossAfter;
        // Chance stands before isWrite so that a read uses up its number as well; the other way
        // round, the short circuit would shift the later draws.
        fate.duplicated = Chance() < plan.duplicate && isWrite;
        const bool heldBack = Chance() < plan.holdBack;
        fate.toStore = Between(plan.minLatency, plan.maxLatency);
        // Drawn even when the request is not held back, then set to zero, to keep the sequence in
        // step.
        fate.heldBack = Between(0, plan.holdBackDelay);
        if (!heldBack)
            fate.heldBack = 0;
        fate.toCaller = Between(plan.minLatency, plan.maxLatency);
        fate.duplicateAfter = Between(0, plan.duplicateDelay);
        ++counts.requests;
        // A request lost before the store counts only as that, since its other faults never take
        // effect.
        if (fate.lostBefore) {
            ++counts.lostBefore;
        } else {
            counts.lostAfter += fate.lostAfter;
            counts.duplicated += fate.duplicated;
            counts.heldBack += heldBack;
        }
        return fate;
    }

    // Asks the inner database and waits for its answer, so that the store changes in the
    // order of the schedule.
    DbOutcome Apply(const Request& request) {
        // The promise lives on this stack, so the inner database must answer exactly once, and its
        // answer must not depend on this thread, which is blocked until then.
        std::promise<DbOutcome> answer;
        auto answered = answer.get_future();
        request(*inner, [&answer](const DbOutcome& outcome) { answer.set_value(outcome); });
        return answered.get();
    }

    bool IsClosed() const {
        std::lock_guard lock(mutex);
        return closed;
    }

    void Finish(std::uint64_t id, const DbOutcome& outcome) {
        Continuation done;
        {
            std::lock_guard lock(mutex);
            const auto found = pending.find(id);
            // Close has already cancelled this request, so a late answer or timeout is dropped.
            if (found == pending.end())
                return;
            done = std::move(found->second);
            pending.erase(found);
            // Raised under the same lock that removes the entry, so Close finds the continuation
            // either in pending or in this count.
            ++running;
        }
        // Kept and put back because a continuation may lead to another Finish on this thread,
        // perhaps of a different wrapper.
        const State* outer = runningHere;
        runningHere = this;
        RunGuarded(done, outcome);
        runningHere = outer;
        // Destroys what the continuation captured before the count drops, so none of it outlives
        // the wait in Close.
        done = nullptr;
        {
            std::lock_guard lock(mutex);
            --running;
        }
        idle.notify_all();
    }

    void Forward(std::uint64_t id, const Request& request, const Fate& fate, double sentAt) {
        // A request still on its way when the database closes does not reach the store.
        if (IsClosed())
            return;
        const DbOutcome outcome = Apply(request);
        auto self = shared_from_this();
        if (fate.lostAfter) {
            // The timeout runs from the sending, not from the arrival: sent at 3 with a timeout of
            // 10, the request fails at 13 although the store has changed.
            scheduler->At(sentAt + plan.timeout, [self, id] { self->Finish(id, TimedOut()); });
        } else {
            scheduler->At(scheduler->Now() + fate.toCaller,
                          [self, id, outcome] { self->Finish(id, outcome); });
        }
        if (fate.duplicated) {
            // The repeat goes to the store only; its answer is discarded because the first one
            // settles the request. It can land after later writes and undo them, which is the
            // fault being played.
            scheduler->At(scheduler->Now() + fate.duplicateAfter, [self, request] {
                if (!self->IsClosed())
                    self->Apply(request);
            });
        }
    }
};

thread_local const FaultyRealtimeDatabase::State* FaultyRealtimeDatabase::State::runningHere =
    nullptr;

FaultyRealtimeDatabase::FaultyRealtimeDatabase(std::shared_ptr<RealtimeDatabase> inner,
                                               std::shared_ptr<DbScheduler> scheduler,
                                               DbFaultPlan plan)
    : _scheduler(std::move(scheduler)), _state(std::make_shared<State>()) {
    _state->inner = std::move(inner);
    _state->scheduler = _scheduler.get();
    _state->plan = plan;
    _state->random.seed(plan.seed);
}

FaultyRealtimeDatabase::~FaultyRealtimeDatabase() {
    Close();
}

void FaultyRealtimeDatabase::Send(bool isWrite, Request request, Continuation done) {
    std::uint64_t id = 0;
    Fate fate{};
    {
        std::lock_guard lock(_state->mutex);
        // The continuation is moved away only when the database is open, so it is still usable for
        // the cancellation below. Ids start at 1, which leaves 0 to mean closed.
        if (!_state->closed) {
            id = ++_state->nextId;
            _state->pending.emplace(id, std::move(done));
            fate = _state->Draw(isWrite);
        }
    }
    if (id == 0) {
        RunGuarded(done, Cancelled());
        return;
    }
    auto& scheduler = *_state->scheduler;
    const double now = scheduler.Now();
    auto state = _state;
    if (fate.lostBefore) {
        // The entry stays pending until the timeout, so Close can still cancel it before then.
        scheduler.At(now + _state->plan.timeout, [state, id] { state->Finish(id, TimedOut()); });
        return;
    }
    // Sent at 5 with 0.2 on the way and 1.5 held back, a request arrives at 6.7; another sent at 6
    // with the same latency arrives at 6.2 and overtakes it.
    scheduler.At(now + fate.toStore + fate.heldBack,
                 [state, id, request = std::move(request), fate, now] {
                     state->Forward(id, request, fate, now);
                 });
}

void FaultyRealtimeDatabase::GetValue(const std::string& path, Continuation done) {
    // Like the methods below, captures its arguments by value, because the request runs after this
    // call has returned and, for a write, perhaps twice.
    Send(
        false, [path](RealtimeDatabase& db, Continuation answer) { db.GetValue(path, answer); },
        std::move(done));
}

void FaultyRealtimeDatabase::GetChildOfEach(const std::string& path, const std::string& childKey,
                                            Continuation done) {
    Send(
        false,
        [path, childKey](RealtimeDatabase& db, Continuation answer) {
            db.GetChildOfEach(path, childKey, answer);
        },
        std::move(done));
}

void FaultyRealtimeDatabase::GetBoards(const std::string& path, std::vector<DbBoardOrder> orders,
                                       Continuation done) {
    Send(
        false,
        [path, orders = std::move(orders)](RealtimeDatabase& db, Continuation answer) {
            db.GetBoards(path, orders, answer);
        },
        std::move(done));
}

void FaultyRealtimeDatabase::SetRawJsonValue(const std::string& path, const std::string& json,
                                             Continuation done) {
    Send(
        true,
        [path, json](RealtimeDatabase& db, Continuation answer) {
            db.SetRawJsonValue(path, json, answer);
        },
        std::move(done));
}

void FaultyRealtimeDatabase::SetValue(const std::string& path, const std::string& value,
                                      Continuation done) {
    Send(
        true,
        [path, value](RealtimeDatabase& db, Continuation answer) {
            db.SetValue(path, value, answer);
        },
        std::move(done));
}

void FaultyRealtimeDatabase::SetValue(const std::string& path,
                                      const std::vector<std::string>& values, Continuation done) {
    Send(
        true,
        [path, values](RealtimeDatabase& db, Continuation answer) {
            db.SetValue(path, values, answer);
        },
        std::move(done));
}

void FaultyRealtimeDatabase::RemoveValue(const std::string& path, Continuation done) {
    Send(
        true, [path](RealtimeDatabase& db, Continuation answer) { db.RemoveValue(path, answer); },
        std::move(done));
}

void FaultyRealtimeDatabase::SetRawJsonValueIf(const std::string& path, const std::string& json,
                                               const std::string& expectedVersion,
                                               Continuation done) {
    Send(
        true,
        [path, json, expectedVersion](RealtimeDatabase& db, Continuation answer) {
            db.SetRawJsonValueIf(path, json, expectedVersion, answer);
        },
        std::move(done));
}

// Later calls return at once, without waiting for the first to end. Cancelled continuations run on
// the calling thread in the order of sending, and a request sent from one of them is cancelled
// immediately.
void FaultyRealtimeDatabase::Close() {
    std::map<std::uint64_t, Continuation> cancelled;
    {
        std::lock_guard lock(_state->mutex);
        if (_state->closed)
            return;
        _state->closed = true;
        cancelled.swap(_state->pending);
    }
    for (auto& [id, done] : cancelled)
        RunGuarded(done, Cancelled());
    {
        std::unique_lock lock(_state->mutex);
        // Called from inside a continuation of this database, Close tolerates that one as still
        // running; otherwise the count must fall to 0.
        const int self = State::runningHere == _state.get() ? 1 : 0;
        _state->idle.wait(lock, [&] { return _state->running <= self; });
    }
    _state->inner->Close();
}

FaultyRealtimeDatabase::Counts FaultyRealtimeDatabase::FaultCounts() const {
    std::lock_guard lock(_state->mutex);
    return _state->counts;
}

}  // namespace truco
