#pragma once

#include "controller/OnlineServices.h"
#include "view/UIViewServices.h"

namespace engine {
class Engine;
}

namespace truco {

// Joins the game to an engine: the generated pictures (drawn the first time they are shown),
// the behaviours the scene files name, the advertising service the game uses (our own test
// adverts, drawn over the scene), the catalog's language and the game's clock on the engine's
// frame clock. The same wiring serves the window, the headless runs and tests.
class AppWiring {
  public:
    static void Wire(engine::Engine& engine, const UIViewServices& services,
                     const OnlineServices& online = {});
    // Takes the advertising service away and puts the catalog's language and the game's clock
    // back on their own sources.
    static void Unwire();
};

}  // namespace truco
