#pragma once

namespace truco {

// The state of one request to the online database. A request sets Processing, its
// continuation sets Success, Fail or ReturnNull, and the polling side puts it back to StandBy.
enum class StatusCom {
    StandBy = 0,
    Requesting = 1,
    Processing = 2,
    Fail = 3,
    Success = 4,
    ReturnNull = 5
};

}  // namespace truco
