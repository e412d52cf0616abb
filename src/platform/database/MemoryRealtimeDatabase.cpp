/*
 * Runs requests on a shared in-process tree in the caller's thread and hands the outcomes to a
 * worker for delivery. The operations wrap their tree access in a closure for Answer, which turns
 * std::invalid_argument into a fault and queues the continuation. Closing stops new requests from
 * touching the tree and cancels the answers still waiting.
 */
#include "platform/database/MemoryRealtimeDatabase.h"

#include <stdexcept>
#include <utility>

namespace truco {

namespace {

DbOutcome Completed(DbSnapshot snapshot) {
    return DbOutcome{DbOutcomeKind::Completed, std::move(snapshot), {}};
}

DbOutcome Faulted(std::string error) {
    return DbOutcome{DbOutcomeKind::Faulted, {}, std::move(error)};
}

DbOutcome Cancelled() {
    return DbOutcome{DbOutcomeKind::Cancelled, {}, "the database was closed"};
}

}  // namespace

MemoryRealtimeDatabase::MemoryRealtimeDatabase()
    : MemoryRealtimeDatabase(std::make_shared<MemoryJsonTree>()) {}

MemoryRealtimeDatabase::MemoryRealtimeDatabase(std::shared_ptr<MemoryJsonTree> tree)
    : _tree(std::move(tree)) {}

MemoryRealtimeDatabase::~MemoryRealtimeDatabase() {
    Close();
}

// The request has finished when Answer returns, which is why the callers' closures may capture
// their arguments by reference. The task outlives the call and therefore owns copies of done and
// the outcome.
void MemoryRealtimeDatabase::Answer(Continuation done, const std::function<DbOutcome()>& request) {
    // Checked before the request runs, so a write made after Close does not change the tree.
    if (_worker.IsClosed()) {
        if (done)
            done(Cancelled());
        return;
    }
    DbOutcome outcome;
    try {
        outcome = request();
    } catch (const std::invalid_argument& bad) {
        outcome = Faulted(bad.what());
    }
    // A cancelled task drops an outcome already worked out. Cancelled therefore does not mean that
    // a write was not applied.
    auto task = [done, outcome = std::move(outcome)](bool cancelled) {
        if (done)
            done(cancelled ? Cancelled() : outcome);
    };
    // Post can still refuse if Close came after the check above; done was copied into the task, so
    // it can be called here.
    if (!_worker.Post(task) && done)
        done(Cancelled());
}

void MemoryRealtimeDatabase::GetValue(const std::string& path, Continuation done) {
    // The path is parsed inside the closure, so a malformed one throws within Answer's try block
    // and becomes a fault instead of reaching the caller.
    Answer(std::move(done), [&] { return Completed(_tree->Read(DbPath(path))); });
}

void MemoryRealtimeDatabase::GetChildOfEach(const std::string& path, const std::string& childKey,
                                            Continuation done) {
    Answer(std::move(done), [&] {
        if (auto problem = DbPath::KeyProblem(childKey))
            throw std::invalid_argument(*problem);
        return Completed(_tree->ReadChildOfEach(DbPath(path), childKey));
    });
}

void MemoryRealtimeDatabase::Write(const std::string& path, nlohmann::json value,
                                   Continuation done) {
    Answer(std::move(done), [&] { return Completed(_tree->Write(DbPath(path), value)); });
}

void MemoryRealtimeDatabase::SetRawJsonValue(const std::string& path, const std::string& json,
                                             Continuation done) {
    auto value = nlohmann::json::parse(json, nullptr, false);
    if (value.is_discarded()) {
        // The refusal also goes through Answer, so it arrives on the worker like other outcomes
        // and turns into Cancelled after Close.
        Answer(std::move(done), [] { return Faulted("the value is not JSON"); });
        return;
    }
    Write(path, std::move(value), std::move(done));
}

void MemoryRealtimeDatabase::SetValue(const std::string& path, const std::string& value,
                                      Continuation done) {
    Write(path, nlohmann::json(value), std::move(done));
}

void MemoryRealtimeDatabase::SetValue(const std::string& path,
                                      const std::vector<std::string>& values, Continuation done) {
    Write(path, nlohmann::json(values), std::move(done));
}

void MemoryRealtimeDatabase::RemoveValue(const std::string& path, Continuation done) {
    // Writing null is the removal: the tree prunes the node and answers null with version "0",
    // also when nothing was there.
    Write(path, nullptr, std::move(done));
}

void MemoryRealtimeDatabase::SetRawJsonValueIf(const std::string& path, const std::string& json,
                                               const std::string& expectedVersion,
                                               Continuation done) {
    Answer(std::move(done), [&] {
        const auto value = nlohmann::json::parse(json, nullptr, false);
        if (value.is_discarded())
            return Faulted("the value is not JSON");
        DbSnapshot current;
        // WriteIf fills current either way: with the node as written and its new version, or with
        // the node that stood in the way. Either version can serve as expectedVersion for the next
        // attempt.
        const auto result = _tree->WriteIf(DbPath(path), value, expectedVersion, current);
        const auto kind = result == MemoryJsonTree::WriteResult::Written ? DbOutcomeKind::Completed
                                                                         : DbOutcomeKind::Conflict;
        return DbOutcome{kind, std::move(current),
                         kind == DbOutcomeKind::Conflict ? "the node was changed meanwhile" : ""};
    });
}

void MemoryRealtimeDatabase::Close() {
    _worker.Close();
}

}  // namespace truco
