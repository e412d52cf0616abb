// What the online supervisor asks of the screens: the sign-in's outcome, the lobby's list, room
// and message line, and the hand-over of the room to the match scene.
#include "profile/DataUser.h"
#include "profile/User.h"
#include "view/LeaderboardsScreen.h"
#include "view/LobbyScreen.h"
#include "view/LoginScreen.h"
#include "view/MainMenuScreen.h"
#include "view/UIView.h"

namespace truco {

// A profile source set in _deviceProfile wins; DataUser::Load() runs only when none is set.
User UIView::DeviceProfile() const {
    return _deviceProfile ? _deviceProfile() : DataUser::Load();
}

void UIView::UpdateStatusUser(const std::string& message, bool status) {
    _login->UpdateStatusUser(message, status);
}

void UIView::UpdatePrepareMultiplayerScene() {
    _lobby->UpdatePrepareMultiplayerScene();
}

// The optional goes through untouched, so the lobby screen can still tell a missing list from an
// empty one.
void UIView::FillRoomsPanel(const std::optional<std::vector<Room>>& allRooms) {
    _lobby->FillRoomsPanel(allRooms);
}

void UIView::ShowMsgRoomsAvailable() {
    _lobby->ShowMsgRoomsAvailable();
}

void UIView::HideMsgRoomsAvailable() {
    _lobby->HideMsgRoomsAvailable();
}

void UIView::UpdatePainelInfoRoom(const std::optional<Room>& room) {
    _lobby->UpdatePainelInfoRoom(room);
}

void UIView::UpdateMessageFirebase(const std::string& message) {
    _lobby->UpdateMessageFirebase(message);
}

// Only stores the room and the seat and loads nothing; GoSceneGameMultiplayer does the switch, so
// this has to run before it for the match to start with the new values.
void UIView::RoomMultiplayerReady(const Room& room, int myPosition) {
    RoomMultiplayer = room;
    MyPositionMultiplayer = myPosition;
}

void UIView::GoSceneGameMultiplayer() {
    LoadScene(SCENE_GAME_MULT);
}

void UIView::BtnShowLeaderboard() {
    _mainMenu->BtnShowLeaderboard();
}

// The list is kept before the scene is checked, so one that arrives while another screen is
// showing stays in _leaderboardUsers; only the leaderboard scene has it drawn at once.
void UIView::FirstFillLeaderboard(const std::vector<UserFirebase>& users) {
    _leaderboardUsers = users;
    if (CurrentScene == SCENE_LEADERBOARDS) {
        _leaderboards->FirstFillLeaderboard(users);
    }
}

void UIView::PanelLeaderboardIsEmpty() {
    _leaderboards->PanelLeaderboardIsEmpty();
}

}  // namespace truco
