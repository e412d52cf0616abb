#pragma once

#include <string>

#include "online/RoomPassword.h"
#include "platform/database/DbServerAddress.h"

namespace truco {

// What a deployment (or a test) sets for the online session.
struct OnlineSettings {
    // Where the shared tree is served; the app passes the player's own setting.
    std::string DatabaseAddress = DbServerAddress::DEFAULT;
    // Tests use RoomPassword::Minimum(); players get the interactive cost.
    RoomPassword::Cost PasswordCost = RoomPassword::Interactive();
    // Blue coins a player of a public room pays when its match starts.
    int CostPublicRoom = 1;
};

}  // namespace truco
