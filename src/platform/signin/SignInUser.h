#pragma once

#include <string>

namespace truco {

// The signed-in user as the game sees it; the tokens stay inside the sign-in service.
struct SignInUser {
    std::string UserId;
    bool IsAnonymous = true;
};

}  // namespace truco
