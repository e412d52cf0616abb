#pragma once

#include "controller/OnlineServices.h"
#include "view/UIViewServices.h"

namespace engine {
class Engine;
}

namespace truco {

// The behaviours the scene files name, made for an engine: the presentation instance with its
// services, the sound instance, the online supervisor with its services (offline without a
// connector), the drivers of the single-player and the multiplayer tables, the advertising
// controller and the table's animation events. The window, the headless tests and the
// benchmarks all register this one list, so a behaviour added to the game is added everywhere
// at once.
class GameBehaviours {
  public:
    static void Register(engine::Engine& engine, const UIViewServices& services,
                         const OnlineServices& online = {});
};

}  // namespace truco
