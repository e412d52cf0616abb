/*
 * Brings a windowed game to an online seat in small steps: AfterFrame looks at the current scene
 * and either clicks the multiplayer button or asks for a seat, at most once per TRY_EVERY. Once
 * the seated flag is set it stays set, and only the closing of adverts goes on.
 */
#include "app/CommandLineRoom.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "profile/User.h"
#include "view/UIView.h"

namespace truco {

CommandLineRoom::CommandLineRoom(RoomSeating::Choice choice, bool unattended)
    : _choice(std::move(choice)), _unattended(unattended) {}

void CommandLineRoom::CloseAdvert(engine::Engine& engine) {
    if (engine::GameObject* advert = engine.Find("PanelTestAdvert");
        advert != nullptr && advert->IsShown()) {
        engine.Click("btnCloseTestAdvert");
    }
}

void CommandLineRoom::AfterFrame(engine::Engine& engine) {
    if (_unattended) {
        CloseAdvert(engine);
    }
    if (Seated()) {
        return;
    }
    _seated = _seating && _seating->Seated();
    if (_seated) {
        return;
    }
    UIView* view = engine.FindBehaviour<UIView>();
    const double now = engine.Time().unscaledTime;
    if (view == nullptr || now < _nextTry) {
        return;
    }
    _nextTry = now + TRY_EVERY;
    switch (view->CurrentScene) {
        case UIView::SCENE_MAIN_MENU:
            // The way a person goes online: the sign-in, then the lobby.
            engine.Click("btnMultiplayer");
            break;
        case UIView::SCENE_LOBBY:
            if (FirebaseGame* session = view->OnlineSession()) {
                // Made once and kept, because RoomSeating counts its empty looks and its waiting
                // steps from one call to the next.
                if (!_seating) {
                    _seating.emplace(*session, _choice, view->DeviceProfile());
                }
                _seating->Ask();
            }
            break;
        case UIView::SCENE_GAME_MULT:
            // Reaching the table by any route, even a room picked by hand, ends the tries.
            _seated = true;
            break;
        default:
            break;
    }
}

}  // namespace truco
