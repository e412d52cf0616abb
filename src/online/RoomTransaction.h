#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/Room.h"
#include "platform/database/DbSnapshot.h"
#include "platform/database/RealtimeDatabase.h"

namespace truco {

// A change of one room record that no other device's change can undo: the record is written
// only over the version the change was made on; when another device wrote first, the same
// change is made again on what it wrote. So two players joining at once get two seats, and a
// leave never erases a join.
class RoomTransaction {
  public:
    // The record as last read: Exists with no Record is a node that holds no room record.
    struct State {
        bool Exists = false;
        std::optional<truco::Room> Record;
    };
    // Write the changed record, Remove the record (the last player left), or Stop.
    enum class Verdict { Write, Remove, Stop };
    // Changes state.Record in place and says what to do with it. Runs on worker threads,
    // possibly several times: it must only look at what it is given and what it captured.
    using Change = std::function<Verdict(State& state)>;

    enum class Ending {
        Written,    // the changed record is stored (or removed); Version is its new version
        Stopped,    // the change said Stop; nothing was written
        Faulted,    // a write failed; it may or may not have been applied
        Cancelled,  // the database was closed
        Contended,  // others kept writing first, MAX_ATTEMPTS times
    };
    struct Result {
        Ending How = Ending::Faulted;
        State Final;
        std::string Version;
    };
    using Done = std::function<void(const Result& result)>;

    static constexpr int MAX_ATTEMPTS = 32;

    // Starts from a record read before (its snapshot, with its version).
    static void Run(std::shared_ptr<RealtimeDatabase> database, std::string infoRoomPath,
                    const DbSnapshot& read, Change change, Done done);
    // Starts from a record held locally with its version ("0": it must not exist yet).
    static void Run(std::shared_ptr<RealtimeDatabase> database, std::string infoRoomPath,
                    State held, std::string version, Change change, Done done);

    static State StateOf(const DbSnapshot& read);

  private:
    struct Context;
    static void Attempt(const std::shared_ptr<Context>& context, State state, std::string version);
};

}  // namespace truco
