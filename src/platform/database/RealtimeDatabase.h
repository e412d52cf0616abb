#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/database/DbBoards.h"
#include "platform/database/DbOutcome.h"

namespace truco {

// The shared realtime JSON tree. A path is its keys joined by "/" ("" or "/" is the root).
// Every call returns at once; the outcome reaches the continuation later, on a worker thread
// (never inside the call itself), exactly once. The one exception is a call made after Close:
// no worker is left, so its continuation gets Cancelled at once, inside the call. A continuation
// that throws ends there; the exception reaches nobody.
//
// Implementations: MemoryRealtimeDatabase (one tree in the process), HttpRealtimeDatabase (a
// truco-db server) and FaultyRealtimeDatabase (a bad network in front of either).
class RealtimeDatabase {
  public:
    using Continuation = std::function<void(const DbOutcome& outcome)>;

    virtual ~RealtimeDatabase() = default;

    // Reads the node at the path once.
    virtual void GetValue(const std::string& path, Continuation done) = 0;
    // Reads, for each child of the node at the path, only its child named childKey (the
    // others are left out). A child without one is left out. Answers an object keyed as the node.
    virtual void GetChildOfEach(const std::string& path, const std::string& childKey,
                                Continuation done) = 0;
    // Replaces the node with the JSON text (an object, array, string, number, bool or null;
    // null removes it). Text that is not JSON faults without a request.
    virtual void SetRawJsonValue(const std::string& path, const std::string& json,
                                 Continuation done) = 0;
    // Sets the node to a plain string, or to a list of strings (stored as a JSON array).
    virtual void SetValue(const std::string& path, const std::string& value, Continuation done) = 0;
    virtual void SetValue(const std::string& path, const std::vector<std::string>& values,
                          Continuation done) = 0;
    // Removes the node and everything under it; removing an absent node completes.
    virtual void RemoveValue(const std::string& path, Continuation done) = 0;
    // Replaces the node only if its version is still expectedVersion (from a snapshot; "0"
    // for a node that must not exist yet). Otherwise the outcome is Conflict with the current
    // node and its version.
    virtual void SetRawJsonValueIf(const std::string& path, const std::string& json,
                                   const std::string& expectedVersion, Continuation done) = 0;
    // The first places of each board over the children of the node (see DbBoards), as the
    // snapshot's raw JSON. A database that keeps no boards reads the whole node and sorts it;
    // one whose server keeps them asks for them alone.
    virtual void GetBoards(const std::string& path, std::vector<DbBoardOrder> orders,
                           Continuation done);
    // Cancels what is still pending (each pending continuation gets Cancelled) and waits until
    // no continuation runs any more (but the one calling Close, if it is one). Later calls are
    // cancelled at once.
    virtual void Close() = 0;
};

}  // namespace truco
