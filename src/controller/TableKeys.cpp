#include "controller/TableKeys.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Key.h"
#include "view/TableScreen.h"

namespace truco {

void TableKeys::Handle(engine::Engine& engine, bool paused) {
    using engine::Key;
    // An advert on screen takes the keys as it takes the touches.
    if (engine::GameObject* advert = engine.Find("PanelTestAdvert");
        advert != nullptr && advert->IsShown()) {
        return;
    }
    // An open panel takes the keys: Enter confirms it (Escape, which closes it, goes through
    // the table's back action) and nothing reaches the table behind it.
    if (const TableScreen::KeyPanel* open = TableScreen::OpenKeyPanel(engine)) {
        if (engine.WasPressed(Key::Enter)) {
            engine.Click(open->confirm);
        }
        if (engine.WasPressed(Key::Up) && !open->up.empty()) {
            engine.Click(open->up);
        }
        if (engine.WasPressed(Key::Down) && !open->down.empty()) {
            engine.Click(open->down);
        }
        return;
    }
    if (engine.WasPressed(Key::Space)) {
        engine.Click("btnPause");
    }
    if (paused) {
        return;
    }
    if (engine.WasPressed(Key::Left) || engine.WasPressed(Key::Right)) {
        engine::GameObject* hand = engine.Find("PanelHand");
        const int count = hand != nullptr ? static_cast<int>(hand->ChildCount()) : 0;
        if (count > 0) {
            const int step = engine.WasPressed(Key::Left) ? count - 1 : 1;
            _keyCard = _keyCard < 0 ? (step == 1 ? 0 : count - 1) : (_keyCard + step) % count;
            engine.Click(*hand->Child(static_cast<std::size_t>(_keyCard)));
        }
    }
    if (engine.WasPressed(Key::Enter)) {
        (void)(engine.Click("btnConfirmPlayed") || engine.Click("btnAgree") ||
               engine.Click("btnPlayHandEleven") || engine.Click("btnRestart"));
    }
    if (engine.WasPressed(Key::Up)) {
        engine.Click("btnTruco");
    }
    if (engine.WasPressed(Key::Down)) {
        (void)(engine.Click("btnDisagree") || engine.Click("btnRunHandEleven"));
    }
    if (engine.WasPressed(Key::Tab)) {
        engine.Click("btnHideOrShowCard");
    }
}

}  // namespace truco
