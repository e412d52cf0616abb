/*
 * Changes a room record by optimistic locking. Run packs the request into a shared context, and
 * Attempt applies the change and writes the result on condition that the stored version is still
 * the one it started from. On a conflict the outcome brings the newer record and its version,
 * which go straight into another Attempt. Each other outcome reports through Finish.
 */
#include "online/RoomTransaction.h"

namespace truco {

// Shared by the write callbacks, so the database handle and the caller's functions stay alive
// while a write is pending.
struct RoomTransaction::Context {
    std::shared_ptr<RealtimeDatabase> Database;
    std::string Path;
    Change ChangeRecord;
    Done Finish;
    int AttemptsLeft = MAX_ATTEMPTS;
};

RoomTransaction::State RoomTransaction::StateOf(const DbSnapshot& read) {
    State state;
    state.Exists = read.Exists();
    if (state.Exists)
        state.Record = truco::Room::FromJson(read.GetRawJsonValue());
    return state;
}

void RoomTransaction::Run(std::shared_ptr<RealtimeDatabase> database, std::string infoRoomPath,
                          const DbSnapshot& read, Change change, Done done) {
    Run(std::move(database), std::move(infoRoomPath), StateOf(read), read.Version(),
        std::move(change), std::move(done));
}

void RoomTransaction::Run(std::shared_ptr<RealtimeDatabase> database, std::string infoRoomPath,
                          State held, std::string version, Change change, Done done) {
    auto context = std::make_shared<Context>();
    context->Database = std::move(database);
    context->Path = std::move(infoRoomPath);
    context->ChangeRecord = std::move(change);
    context->Finish = std::move(done);
    Attempt(context, std::move(held), std::move(version));
}

void RoomTransaction::Attempt(const std::shared_ptr<Context>& context, State state,
                              std::string version) {
    const Verdict verdict = context->ChangeRecord(state);
    // Without a record there is nothing to serialise, so even a Write or Remove verdict ends as
    // Stopped. To create a room, the held state or the change itself must supply the record.
    if (verdict == Verdict::Stop || !state.Record) {
        context->Finish({Ending::Stopped, std::move(state), std::move(version)});
        return;
    }
    // Removing is a write of null over the same version: a join that came first is kept.
    const std::string json = verdict == Verdict::Remove ? "null" : state.Record->ToJson();
    context->Database->SetRawJsonValueIf(
        context->Path, json, version,
        [context, written = std::move(state)](const DbOutcome& outcome) {
            switch (outcome.Kind) {
                case DbOutcomeKind::Completed:
                    // After a removal, the final state still holds the record that was removed.
                    context->Finish({Ending::Written, written, outcome.Snapshot.Version()});
                    return;
                case DbOutcomeKind::Conflict:
                    // Only conflicts use up attempts: the 32nd brings the count to zero, and the
                    // result then carries the other device's record, not ours.
                    if (--context->AttemptsLeft <= 0) {
                        context->Finish({Ending::Contended, StateOf(outcome.Snapshot),
                                         outcome.Snapshot.Version()});
                        return;
                    }
                    // The change starts over from the newly read record: if two devices join a
                    // room of one, the later writer now sees two players and takes seat 2.
                    Attempt(context, StateOf(outcome.Snapshot), outcome.Snapshot.Version());
                    return;
                case DbOutcomeKind::Cancelled:
                    // The state given here is what this attempt tried to store, not what the
                    // database holds, so the version is left empty.
                    context->Finish({Ending::Cancelled, written, {}});
                    return;
                case DbOutcomeKind::Faulted:
                    context->Finish({Ending::Faulted, written, {}});
                    return;
            }
        });
}

}  // namespace truco
