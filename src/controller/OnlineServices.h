#pragma once

#include <functional>

#include "online/OnlinePlatform.h"
#include "online/OnlineSettings.h"

namespace truco {

class User;

// What the online supervisor needs from the device around it. The app fills it with the
// clients of its server; tests fill it with an in-process tree and a network they switch.
// Without a connector the game stays offline: the session never starts.
struct OnlineServices {
    OnlineConnector Connector;
    OnlineSettings Settings;
    // Whether the game server answers, as last seen; cheap and never blocking (the looking
    // is done elsewhere). Without one the network counts as reachable.
    std::function<bool()> NetworkReachable;
    // The profile the blue coins of a match are charged to; the profile file when not given.
    std::function<User()> LoadProfile;
    std::function<void(const User&)> SaveProfile;
    // Nobody sits at the device: the computer plays its seat of an online match.
    bool Autoplay = false;
};

}  // namespace truco
