#pragma once

#include <string>

#include "online/RoomPassword.h"

namespace truco {

// What a deployment (or a test) sets for the online session.
struct OnlineSettings {
    // Where the shared tree is served; the app passes its own.
    std::string DatabaseAddress = "http://127.0.0.1:8470";
    // Tests use RoomPassword::Minimum(); players get the interactive cost.
    RoomPassword::Cost PasswordCost = RoomPassword::Interactive();
    // Blue coins a player of a public room pays when its match starts.
    int CostPublicRoom = 1;
};

}  // namespace truco
