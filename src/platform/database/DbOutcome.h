#pragma once

#include <string>

#include "platform/database/DbSnapshot.h"

namespace truco {

// How a request to the database ended, as its continuation sees it.
enum class DbOutcomeKind {
    Completed,  // the request was carried out; Snapshot holds the node after it
    Faulted,    // it failed (network, server, refused by the rules); Error says why
    Cancelled,  // the database was closed or reset before an answer came
    Conflict,   // a conditional write found another version; Snapshot holds the current node
};

struct DbOutcome {
    DbOutcomeKind Kind = DbOutcomeKind::Faulted;
    DbSnapshot Snapshot;
    std::string Error;

    bool IsCompleted() const { return Kind == DbOutcomeKind::Completed; }
    bool IsFaulted() const { return Kind == DbOutcomeKind::Faulted; }
    bool IsCancelled() const { return Kind == DbOutcomeKind::Cancelled; }
    bool IsConflict() const { return Kind == DbOutcomeKind::Conflict; }
};

}  // namespace truco
