/*
 * Ties each behaviour name to a factory that makes a new instance on every call.
 */
#include "app/GameBehaviours.h"

#include <memory>

#include "controller/AdsController.h"
#include "controller/FirebaseController.h"
#include "controller/GameController.h"
#include "controller/GameMultiTable.h"
#include "controller/SfxController.h"
#include "engine/Engine.h"
#include "view/AnimationEvents.h"
#include "view/UIView.h"

namespace truco {

void GameBehaviours::Register(engine::Engine& engine, const UIViewServices& services,
                              const OnlineServices& online) {
    auto& behaviours = engine.Behaviours();
    // The services are captured by value, so the factory does not depend on the caller's argument
    // staying alive.
    behaviours.Register("UIView", [services] { return std::make_unique<UIView>(services); });
    behaviours.Register<SfxController>("SfxController");
    behaviours.Register("FirebaseController",
                        [online] { return std::make_unique<FirebaseController>(online); });
    behaviours.Register<GameController>("GameController");
    // Holds its own copy of the services, as FirebaseController does; copies of a connector from
    // OnlineConnection still share one pair of HTTP clients.
    behaviours.Register("GameMultiTable",
                        [online] { return std::make_unique<GameMultiTable>(online); });
    behaviours.Register<AdsController>("AdsController");
    behaviours.Register<AnimationEvents>("AnimationEvents");
}

}  // namespace truco
