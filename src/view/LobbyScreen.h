#pragma once

#include <optional>
#include <string>
#include <vector>

#include "view/Screen.h"

namespace truco {

class FirebaseGame;
class Room;

// The lobby, where a signed-in player creates or joins a room and waits for it to fill: the
// list of open rooms (one row each, with the time left on a bar), the four boxes (create or
// join a private room, create or join a public one), the panel of the room held with its seats
// and the give-up button, and the message line. The buttons check what the player typed and
// hand the request to the online session; the supervisor drives the rest and calls back here.
class LobbyScreen final : public Screen {
  public:
    // Height of one row of the rooms list, and the most rows the list grows for.
    static constexpr float ROW_HEIGHT = 115;
    static constexpr int MAX_LISTED_ROWS = 100;
    // The shortest name and password of a private room, in characters.
    static constexpr int MIN_NAME_LENGTH = 3;
    static constexpr const char* ROW_TEMPLATE = "RoomRow";
    static constexpr const char* NO_ROOMS = "NO ROOMS AVAILABLE.\n CREATE A NEW ROOM !!!";

    using Screen::Screen;

    bool Shows(int scene) const override;
    void SceneChanged() override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;
    std::vector<std::string> FocusOrder(int scene) const override;

    void UpdatePrepareMultiplayerScene();

    // The four boxes.
    void BtnCreatePrivateRoom();
    void BtnConfirmBoxCreatePrivateRoom();
    void BtnOpenJoinPrivateRoom();
    void BtnJoinPrivateRoom(const std::string& nameRoom);
    void BtnConfirmBoxJoinPrivateRoom();
    void BtnShowBoxCreatePublicRoom();
    void BtnConfirmBoxCreatePublicRoom();
    void BtnShowBoxJoinPublicRoom(const std::string& nameRoom);
    void BtnConfirmBoxJoinPublicRoom();
    void BtnHideBoxCreatePrivateRoom();
    void BtnHideBoxJoinPrivateRoom();
    void BtnHideBoxCreatePublicRoom();
    void BtnHideBoxJoinPublicRoom();

    // The rooms list.
    void FillRoomsPanel(const std::optional<std::vector<Room>>& allRooms);
    void BtnJoinRoom(engine::GameObject* obj);
    void ShowMsgRoomsAvailable();
    void HideMsgRoomsAvailable();

    // The room held.
    void UpdatePainelInfoRoom(const std::optional<Room>& room);
    void ShowBtnGiveUp();
    void HideBtnGive();
    void HideOnlyBtnGive();
    void BtnsMenuPrepareMultiplayer(bool status);
    void BtnGiveUp();
    void UpdateMessageFirebase(const std::string& message);
    void BtnBackMult();

    // Fraction of the wait in a room still left, for its timer bar.
    static float TimerFill(const Room& room);
    // A typed room name as rooms are stored: lower case (the password keeps its case).
    static std::string RoomKeyOf(const std::string& typed);

  private:
    FirebaseGame* Session() const;
    void ShowBox(std::string_view box);
    void HideBox(std::string_view box);
    void HideAllBoxes();
    void ShowOnlyBox(std::string_view box);
    void SetBoxTitle(std::string_view title, const std::string& text, bool error);
    void RefuseInBox(std::string_view title, const std::string& message);
    void SetRoomRow(engine::GameObject& row, const Room& room) const;
    std::string PasswordLine(const Room& room) const;

    // Shows the hourglass while a room this device asked to enter has not answered yet.
    void UpdateBusy();
    void StartEntering();

    bool _entering = false;
    // What this device typed for the private room it asked for: the password is shown from
    // here, never read back from the stored record.
    std::string _typedRoom;
    std::string _typedPassword;
};

}  // namespace truco
