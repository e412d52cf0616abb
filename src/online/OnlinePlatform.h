#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/database/RealtimeDatabase.h"
#include "platform/signin/SignInService.h"

namespace truco {

// The two outside services an online session talks to: the shared tree and its sign-in.
struct OnlinePlatform {
    std::shared_ptr<RealtimeDatabase> Database;
    std::shared_ptr<SignInService> SignIn;
};

// Makes the platform for the database at the given address, or nothing when it cannot start
// (the session then stays not Started and the supervisor tries again later).
using OnlineConnector = std::function<std::optional<OnlinePlatform>(const std::string& address)>;

}  // namespace truco
