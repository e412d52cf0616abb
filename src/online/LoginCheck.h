#pragma once

#include <string>

#include "model/StatusCom.h"

namespace truco {

// What the login screen shows once a sign-in has ended: the status text, and whether it went
// well (the ok sound and the lobby) or not (the not-ok sound, the loading panel hidden).
struct LoginCheck {
    StatusCom Outcome = StatusCom::StandBy;
    std::string Message;
    bool Ok = false;
};

}  // namespace truco
