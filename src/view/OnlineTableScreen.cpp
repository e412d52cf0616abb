/*
 * Lays what differs in a match between people over the table that TableScreen draws.
 * UpdateGameMultTable sets the table up, taking the deck and the other players' avatars from the
 * room in the view, and the remaining methods change single parts of it while the match runs. Room
 * positions are turned into seats by WhoPlaysLocal before they become part of an object name such
 * as imgCharacterP2.
 */
#include "view/OnlineTableScreen.h"

#include <string>

#include "art/SpritePath.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/Truco.h"
#include "profile/CustomDeck.h"
#include "profile/User.h"
#include "view/OnlineTableDriver.h"
#include "view/TableScreen.h"
#include "view/UIView.h"

namespace truco {

namespace {

// The id of a deck that comes with a room rather than from the person's inventory.
constexpr int ROOM_DECK_ID = 99;

// Returns the first behaviour of the object that is an OnlineTableDriver, or null when the object
// is null or carries none. The object's behaviours keep ownership of the driver.
OnlineTableDriver* OnlineDriverOf(engine::GameObject* obj) {
    if (obj == nullptr) {
        return nullptr;
    }
    for (const auto& behaviour : obj->Behaviours()) {
        if (auto* driver = dynamic_cast<OnlineTableDriver*>(behaviour.get())) {
            return driver;
        }
    }
    return nullptr;
}

}  // namespace

OnlineTableScreen::OnlineTableScreen(UIView& view) : _view(view), _table(view.Table()) {}

// The room's deck has to come after UpdateCurrentDeck, which would otherwise replace it; with no
// room, or a deck text that cannot be read, the deck set first stays.
void OnlineTableScreen::UpdateGameMultTable(const Truco& game, const User& user) {
    _table.UpdateAvatarUser();
    _table.UpdateCurrentDeck();
    UpdateCurrentDeckMult();
    _table.UpdateCoinsGems(user);
    _table.ClearScoreTeams();
    UpdateAvatarPlayersMult(game);
    _table.ShowNamesPlayers(game);
    _table.HideAnimTransmit();
    _table.HideTimer();
    _table.DisableAllBtnPlayer();
    _table.ClearImageCardSelected();
    _table.DisablePanelTrumpCards();
    _view.CardSelected.clear();
    _view.IsHideCard = false;
    _view.EnableHumanPlayed = false;
    // A match between people cannot be paused, nor restarted on the same table.
    _view.Find("btnPause").SetScale(0);
    _view.Find("btnRestart").SetScale(0);
}

void OnlineTableScreen::UpdateAvatarPlayersMult(const Truco& game) {
    if (!_view.RoomMultiplayer) {
        return;
    }
    const Room& room = *_view.RoomMultiplayer;
    for (int position = 0; position < Truco::PLAYERS; ++position) {
        if (position == _view.MyPositionMultiplayer) {
            continue;
        }
        const int seat = game.WhoPlaysLocal(position);
        const auto index = static_cast<std::size_t>(position);
        // A list shorter than the table gives an empty name, which is treated like the basic
        // avatar: a player at seat 3 then gets BASIC_AVATAR followed by 3.
        std::string name = index < room.AvatarPlayers.size() ? room.AvatarPlayers[index] : "";
        if (name.empty() || name == BASIC_AVATAR) {
            name = BASIC_AVATAR + std::to_string(seat);
        }
        engine::ImagePart& avatar = _view.Find("imgCharacterP" + std::to_string(seat)).AddImage();
        avatar.sprite = art::SpritePath::Avatar(name);
        avatar.color = engine::Color::White();
    }
    _table.UpdateCharactesImgLog();
}

void OnlineTableScreen::UpdateAvatarGetOutMult(const std::vector<int>& playersOut,
                                               const Truco& game) {
    for (int position : playersOut) {
        // Positions outside the table are dropped before they are turned into a seat and an object
        // name.
        if (position < 0 || position >= Truco::PLAYERS) {
            continue;
        }
        const std::string seat = std::to_string(game.WhoPlaysLocal(position));
        _view.Find("imgCharacterP" + seat).SetSprite(CROSS_RED);
        _view.Find("imgLogP" + seat).SetSprite(CROSS_RED);
    }
}

void OnlineTableScreen::UpdateCurrentDeckMult() {
    if (!_view.RoomMultiplayer) {
        return;
    }
    const std::string& deck = _view.RoomMultiplayer->DeckRoom;
    const auto split = deck.find(';');
    // Exactly one semicolon is accepted, with text on both sides: "abc;red" splits at 3 into the
    // name "abc" and the colour "red", while "abc", "a;b;c" and ";red" leave the current deck as
    // it is.
    if (split == std::string::npos || deck.find(';', split + 1) != std::string::npos) {
        return;
    }
    std::string name = deck.substr(0, split);
    std::string colour = deck.substr(split + 1);
    if (name.empty() || colour.empty()) {
        return;
    }
    _table.SetCurrentDeck(CustomDeck(ROOM_DECK_ID, std::move(name), std::move(colour)));
}

// With no driver, no game or a match already over there is nothing to give up, so the person just
// goes to the main menu. Past that check the driver cannot be null, since a game was obtained
// through it.
void OnlineTableScreen::BtnConfirmGetOutInGame(engine::GameObject* obj) {
    OnlineTableDriver* driver = OnlineDriverOf(obj);
    Truco* game = driver != nullptr ? driver->CurrentGame() : nullptr;
    if (game == nullptr || game->Status == Status::EndGame ||
        game->Status == Status::EndGameByTime) {
        _table.BtnHideExitPanel();
        _view.BtnGoSceneMainMenu();
        return;
    }
    _view.Find("imgCharacterP0").SetSprite(CROSS_RED);
    _view.Find("imgLogP0").SetSprite(CROSS_RED);
    _table.DisableBtnShowMatchLog(*game);
    _table.BtnHideExitPanel();
    driver->GetOutInGame();
}

// Empty means idle, true sending and false receiving. The animator's state is compared first, so
// repeated calls with the same value leave the running animation alone; without an animator the
// table is called each time.
void OnlineTableScreen::ShowTransmit(std::optional<bool> sending) {
    const engine::Animator* animator = _view.Find("imgP0SendReceive").Animator();
    const std::string wanted =
        !sending ? "RX_TX_idle" : (*sending ? "RX_TX_send" : "RX_TX_receive");
    if (animator != nullptr && animator->CurrentState() == wanted) {
        return;
    }
    if (!sending) {
        _table.HideAnimTransmit();
    } else if (*sending) {
        _table.ShowAnimTransmitSend();
    } else {
        _table.ShowAnimTransmitReceive();
    }
}

// Zero seconds left still updates the timer; only an empty value hides it.
void OnlineTableScreen::ShowTimer(std::optional<int> secondsLeft, int timeStart) {
    if (secondsLeft) {
        _table.UpdateTimer(*secondsLeft, timeStart);
    } else {
        _table.HideTimer();
    }
}

}  // namespace truco
