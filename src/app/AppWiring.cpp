#include "app/AppWiring.h"

#include <memory>
#include <string_view>

#include "controller/SfxController.h"
#include "engine/Engine.h"
#include "model/GameClock.h"
#include "text/Translate.h"
#include "view/UIView.h"
#include "view/art/ArtLibrary.h"

namespace truco {

void AppWiring::Wire(engine::Engine& engine, const UIViewServices& services) {
    engine.Sprites().SetGenerator(
        [](std::string_view path) { return art::ArtLibrary::Generate(path); });
    engine.Behaviours().Register("UIView",
                                 [services] { return std::make_unique<UIView>(services); });
    engine.Behaviours().Register<SfxController>("SfxController");

    Translate::SetLanguageProvider(&UIView::LanguageOfInstance);
    engine::FrameClock* clock = &engine.Clock();
    GameClock::SetSource([clock] { return clock->Now(); });
}

void AppWiring::Unwire() {
    Translate::SetLanguageProvider({});
    GameClock::UseSystemClock();
}

}  // namespace truco
