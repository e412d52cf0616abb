/*
 * Runs the multiplayer lobby as two panels that trade places, the list of rooms and the room held,
 * with four boxes for creating or joining. A box's confirm button checks the entry, passes a
 * request to the online session and calls StartEntering, which shows the busy sign until the room
 * is held or no request remains. Results come in through FillRoomsPanel, UpdatePainelInfoRoom and
 * UpdateMessageFirebase. Panels, boxes and signs stay in the scene and are shown or hidden by a
 * scale of 1 or 0. The session can be null, so it is tested before use.
 */
#include "view/LobbyScreen.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/GameClock.h"
#include "online/FirebaseGame.h"
#include "online/Room.h"
#include "online/UtcDateText.h"
#include "profile/TextLength.h"
#include "profile/User.h"
#include "text/Translate.h"
#include "view/ScreenOperations.h"
#include "view/SoundEffects.h"
#include "view/UIView.h"

namespace truco {

namespace {

// One title object carries both a box's name and the reason for a refusal; the colour tells them
// apart.
constexpr engine::Color BOX_TITLE{1, 1, 1, 1};
constexpr engine::Color BOX_ERROR{0.92f, 0.2f, 0.18f, 1};
// The whole wait in a room, in seconds, that a row's timer bar shows.
constexpr double ROOM_WAIT_SECONDS = 180;

constexpr std::string_view BOX_CREATE_PRIVATE = "PanelCreatePrivateRoom";
constexpr std::string_view BOX_JOIN_PRIVATE = "PanelJoinPrivateRoom";
constexpr std::string_view BOX_CREATE_PUBLIC = "PanelCreatePublicRoom";
constexpr std::string_view BOX_JOIN_PUBLIC = "PanelJoinPublicRoom";

void PlayNotOk() {
    // There may be no current effects object, and a refusal is then silent.
    if (SoundEffects* effects = SoundEffects::Current()) {
        effects->NotOk();
    }
}

std::string Coins(int amount) {
    return "x " + std::to_string(amount);
}

}  // namespace

bool LobbyScreen::Shows(int scene) const {
    return scene == UIView::SCENE_LOBBY;
}

void LobbyScreen::SceneChanged() {}

void LobbyScreen::Fill(int /*scene*/) {
    UpdatePrepareMultiplayerScene();
}

void LobbyScreen::RegisterOperations(ScreenOperations& operations) {
    operations.Add("BtnCreatePrivateRoom", *this, &LobbyScreen::BtnCreatePrivateRoom);
    operations.Add("BtnConfirmBoxCreatePrivateRoom", *this,
                   &LobbyScreen::BtnConfirmBoxCreatePrivateRoom);
    operations.Add("BtnJoinPrivateRoom", *this, &LobbyScreen::BtnOpenJoinPrivateRoom);
    operations.Add("BtnConfirmBoxJoinPrivateRoom", *this,
                   &LobbyScreen::BtnConfirmBoxJoinPrivateRoom);
    operations.Add("BtnShowBoxCreatePublicRoom", *this, &LobbyScreen::BtnShowBoxCreatePublicRoom);
    operations.Add("BtnConfirmBoxCreatePublicRoom", *this,
                   &LobbyScreen::BtnConfirmBoxCreatePublicRoom);
    operations.Add("BtnConfirmBoxJoinPublicRoom", *this, &LobbyScreen::BtnConfirmBoxJoinPublicRoom);
    operations.Add("BtnHideBoxCreatePrivateRoom", *this, &LobbyScreen::BtnHideBoxCreatePrivateRoom);
    operations.Add("BtnHideBoxJoinPrivateRoom", *this, &LobbyScreen::BtnHideBoxJoinPrivateRoom);
    operations.Add("BtnHideBoxCreatePublicRoom", *this, &LobbyScreen::BtnHideBoxCreatePublicRoom);
    operations.Add("BtnHideBoxJoinPublicRoom", *this, &LobbyScreen::BtnHideBoxJoinPublicRoom);
    // This operation alone receives the pressed object: every row has its own join button, and the
    // object tells which row was meant.
    operations.AddWithObject("BtnJoinRoom", *this, &LobbyScreen::BtnJoinRoom);
    operations.Add("BtnGiveUp", *this, &LobbyScreen::BtnGiveUp);
    operations.Add("BtnBackMult", *this, &LobbyScreen::BtnBackMult);
}

std::vector<std::string_view> LobbyScreen::ObjectNames(int /*scene*/) const {
    return {"textTitleScene",
            "textBtnBack",
            "PanelMultiplayerRooms",
            "Content",
            "textMsgNoRooms",
            "PanelMultiplayerPlayers",
            "textRoomName",
            "textRoomType",
            "textRoomStatus",
            "textRoomPassword",
            "textTitleList",
            "textPlayer0",
            "textPlayer1",
            "textPlayer2",
            "textPlayer3",
            "PanelBtn",
            "textBtnGiveUp",
            "imgShare",
            "textMessage",
            "PanelCreatePrivateRoom",
            "textBoxCreateRoom",
            "InputFieldRoomCreate",
            "InputFieldPasswordCreate",
            "textInputBoxNewRoom",
            "textCostPrivateRoom",
            "PanelJoinPrivateRoom",
            "textBoxJoinPrivate",
            "InputFieldRoomJoin",
            "InputFieldPasswordJoin",
            "textInputBoxRoom",
            "PanelCreatePublicRoom",
            "textBoxCreatePublicRoom",
            "textQuestionCreatePublicRoom",
            "textCostPublicRoom",
            "PanelJoinPublicRoom",
            "textBoxJoinPublicRoom",
            "textQuestionJoinPublicRoom",
            "textLabelRoomCreate",
            "textLabelPasswordCreate",
            "textLabelRoomJoin",
            "textLabelPasswordJoin",
            "textGems",
            "textBlueCoins",
            "textGoldCoins",
            "imgBusy"};
}

// Each box's fields and answers in the order they are filled in; without a box, the ways into
// a room, and back last.
std::vector<std::string> LobbyScreen::FocusOrder(int /*scene*/) const {
    return {"InputFieldRoomCreate",
            "InputFieldPasswordCreate",
            "btnConfirmCreatePrivateRoom",
            "btnHideCreatePrivateRoom",
            "InputFieldRoomJoin",
            "InputFieldPasswordJoin",
            "btnConfirmJoinPrivateRoom",
            "btnHideJoinPrivateRoom",
            "btnConfirmCreatePublicRoom",
            "btnHideCreatePublicRoom",
            "btnConfirmJoinPublicRoom",
            "btnHideJoinPublicRoom",
            "btnCreatePublicRoom",
            "btnCreatePrivateRoom",
            "btnJoinPrivateRoom",
            "*",
            "btnBack"};
}

FirebaseGame* LobbyScreen::Session() const {
    return View().OnlineSession();
}

// Folds a typed room name to the form used as its key, so "Mesa" and "MESA" both become "mesa".
// Only the letters A to Z change; digits, signs and the bytes of accented letters pass through as
// typed. Creating and joining must both go through here, or a room made with capitals could not be
// found by the same typing. Passwords are not folded.
std::string LobbyScreen::RoomKeyOf(const std::string& typed) {
    std::string key = typed;
    std::transform(key.begin(), key.end(), key.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return key;
}

// ----- Filling the lobby -----------------------------------------------------------------------

void LobbyScreen::UpdatePrepareMultiplayerScene() {
    _entering = false;
    Find("imgBusy").SetScale(0);
    Find("imgShare").SetScale(0);
    Find("textTitleScene").SetText(UIView::TITLE_MULTIPLAYER);
    Find("textBtnBack").SetText(Translate::Back());

    Find("textRoomName").SetText(Translate::Room() + "-");
    Find("textRoomPassword").SetText("");
    Find("textRoomStatus").SetText("Status: -");
    Find("textRoomType").SetText("-");
    Find("textTitleList").SetText(Translate::ListOfPlayer());
    for (int seat = 0; seat < Room::MAX_PLAYERS; ++seat) {
        Find("textPlayer" + std::to_string(seat)).SetText("");
    }
    Find("textMessage").SetText("");

    Find("PanelBtn").SetScale(0);
    Find("textBtnGiveUp").SetText(Translate::GiveUp());

    Find("textBoxCreateRoom").SetText(Translate::CreatePrivateRoom());
    Find("textLabelRoomCreate").SetText(Translate::Room());
    Find("textLabelPasswordCreate").SetText(Translate::Password());
    Find("textInputBoxNewRoom").SetText(Translate::TypeRoom());
    Find("InputFieldPasswordCreate").FindChild("Placeholder")->SetText(Translate::TypePassword());
    Find("InputFieldRoomCreate").FindChild("Placeholder")->SetText(Translate::TypeRoom());
    Find("textCostPrivateRoom").SetText(Coins(View().CostPrivateRoom()));

    Find("textBoxJoinPrivate").SetText(Translate::JoinPrivateRoom());
    Find("textLabelRoomJoin").SetText(Translate::Room());
    Find("textLabelPasswordJoin").SetText(Translate::Password());
    Find("textInputBoxRoom").SetText(Translate::TypeRoom());
    Find("InputFieldPasswordJoin").FindChild("Placeholder")->SetText(Translate::TypePassword());
    Find("InputFieldRoomJoin").FindChild("Placeholder")->SetText(Translate::TypeRoom());

    Find("textQuestionJoinPublicRoom").SetText(Translate::QuestionJoinPublicRoom());
    Find("textQuestionCreatePublicRoom").SetText(Translate::QuestionCreatePublicRoom());
    Find("textCostPublicRoom").SetText(Coins(View().CostPublicRoom()));

    // These balances are a snapshot from the moment of filling. The confirm buttons load the
    // profile again before they check the coins.
    const User user = View().DeviceProfile();
    Find("textGems").SetText(Coins(user.Gems()));
    Find("textBlueCoins").SetText(Coins(user.CoinsBlue()));
    Find("textGoldCoins").SetText(Coins(user.CoinsGold()));

    if (FirebaseGame* session = Session()) {
        // An earlier list could name rooms that are gone, so it is dropped before the rows are
        // built again.
        session->SetAllRooms(std::nullopt);
        if (session->Room()) {
            // The three flags describe the room that was held, so they are cleared with it. Left
            // set, CreatedRoom would make UpdateBusy end the next entry at once and the busy sign
            // would not show.
            session->SetRoom(std::nullopt);
            session->JoinPublic = false;
            session->CreatedRoom = false;
            session->JoinPrivate = false;
        }
    }
    HideBtnGive();
    Find("textMessage").SetText("");
}

// ----- The boxes -------------------------------------------------------------------------------

void LobbyScreen::ShowBox(std::string_view box) {
    Find(box).SetScale(1);
}

// The click is played here, which is why the four hide operations play none of their own.
void LobbyScreen::HideBox(std::string_view box) {
    PlayClick();
    Find(box).SetScale(0);
}

void LobbyScreen::HideAllBoxes() {
    for (std::string_view box :
         {BOX_CREATE_PRIVATE, BOX_JOIN_PRIVATE, BOX_CREATE_PUBLIC, BOX_JOIN_PUBLIC}) {
        HideBox(box);
    }
}

// Leaves exactly one of the four boxes open: the other three are hidden before the asked one is
// shown, whatever was open before.
void LobbyScreen::ShowOnlyBox(std::string_view box) {
    for (std::string_view other :
         {BOX_CREATE_PRIVATE, BOX_JOIN_PRIVATE, BOX_CREATE_PUBLIC, BOX_JOIN_PUBLIC}) {
        if (other != box) {
            HideBox(other);
        }
    }
    ShowBox(box);
}

void LobbyScreen::SetBoxTitle(std::string_view title, const std::string& text, bool error) {
    engine::GameObject& object = Find(title);
    object.SetText(text);
    // The colour is set on each call, so a title left red by a refusal turns white again when its
    // box is reopened.
    object.Text()->color = error ? BOX_ERROR : BOX_TITLE;
}

// A refused entry stays in its open box: the reason in red in the box's title.
void LobbyScreen::RefuseInBox(std::string_view title, const std::string& message) {
    SetBoxTitle(title, message, true);
    PlayNotOk();
}

void LobbyScreen::BtnCreatePrivateRoom() {
    PlayClick();
    SetBoxTitle("textBoxCreateRoom", Translate::CreatePrivateRoom(), false);
    // The fields are emptied on opening and not on a refusal, so a refused entry stays there to be
    // corrected.
    Find("InputFieldRoomCreate").InputField()->SetText("");
    Find("InputFieldPasswordCreate").InputField()->SetText("");
    ShowOnlyBox(BOX_CREATE_PRIVATE);
}

void LobbyScreen::BtnConfirmBoxCreatePrivateRoom() {
    PlayClick();
    const std::string name = RoomKeyOf(Find("InputFieldRoomCreate").InputField()->Text());
    const std::string password = Find("InputFieldPasswordCreate").InputField()->Text();
    const User user = View().DeviceProfile();
    // The checks run in a fixed order and the first to fail gives the message: with 5 blue coins
    // against a price of 10, the player reads about the coins even if both fields are blank.
    // Nothing reaches the session until all of them pass.
    if (user.CoinsBlue() < View().CostPrivateRoom()) {
        RefuseInBox("textBoxCreateRoom", Translate::NotBlueCoinsEnough());
        return;
    }
    if (name.empty() || password.empty()) {
        RefuseInBox("textBoxCreateRoom", Translate::MsgErrorRoomPasswordEmpty());
        return;
    }
    // Blank fields were refused above with their own message, so this one is left for entries that
    // are merely too short. The name and the password share the same least length.
    if (TextLength::Characters(name) < MIN_NAME_LENGTH ||
        TextLength::Characters(password) < MIN_NAME_LENGTH) {
        RefuseInBox("textBoxCreateRoom", Translate::MsgErrorPasswordLessThree());
        return;
    }
    FirebaseGame* session = Session();
    if (session == nullptr) {
        RefuseInBox("textBoxCreateRoom", Translate::MsgFBNoServer());
        return;
    }
    // Remembered for PasswordLine, which compares this name with the held room's; it is therefore
    // kept in the folded form the room itself is given.
    _typedRoom = name;
    _typedPassword = password;
    // The price goes along with the request; no coins are taken in this method. The request must
    // be made before StartEntering, because UpdateBusy ends the entry as soon as it finds no
    // request under way, and the busy sign would then vanish at once.
    session->CreateRoom(Room(name, password, Room::TYPE_PRIVATE, user), View().CostPrivateRoom());
    StartEntering();
    HideBox(BOX_CREATE_PRIVATE);
}

void LobbyScreen::BtnOpenJoinPrivateRoom() {
    BtnJoinPrivateRoom("");
}

void LobbyScreen::BtnJoinPrivateRoom(const std::string& nameRoom) {
    PlayClick();
    SetBoxTitle("textBoxJoinPrivate", Translate::JoinPrivateRoom(), false);
    // Coming from a row of the list, the room's name is already filled in and only the password is
    // left to type. The general join button passes an empty name.
    Find("InputFieldRoomJoin").InputField()->SetText(nameRoom);
    Find("InputFieldPasswordJoin").InputField()->SetText("");
    ShowOnlyBox(BOX_JOIN_PRIVATE);
}

// Joining a private room costs nothing, so no coins are asked for.
void LobbyScreen::BtnConfirmBoxJoinPrivateRoom() {
    PlayClick();
    const std::string name = RoomKeyOf(Find("InputFieldRoomJoin").InputField()->Text());
    const std::string password = Find("InputFieldPasswordJoin").InputField()->Text();
    // Unlike creation, joining asks for no least length: a short name or password is sent as
    // typed, and the session's answer decides.
    if (name.empty() || password.empty()) {
        RefuseInBox("textBoxJoinPrivate", Translate::MsgErrorRoomPasswordEmpty());
        return;
    }
    FirebaseGame* session = Session();
    if (session == nullptr) {
        RefuseInBox("textBoxJoinPrivate", Translate::MsgFBNoServer());
        return;
    }
    _typedRoom = name;
    _typedPassword = password;
    session->JoinPrivateRoom(name, password, View().DeviceProfile());
    StartEntering();
    HideBox(BOX_JOIN_PRIVATE);
}

void LobbyScreen::BtnShowBoxCreatePublicRoom() {
    PlayClick();
    SetBoxTitle("textBoxCreatePublicRoom", Translate::CreatePublicRoom(), false);
    ShowOnlyBox(BOX_CREATE_PUBLIC);
}

void LobbyScreen::BtnConfirmBoxCreatePublicRoom() {
    PlayClick();
    const User user = View().DeviceProfile();
    FirebaseGame* session = Session();
    if (user.CoinsBlue() <= 0) {
        RefuseInBox("textBoxCreatePublicRoom", Translate::NotBlueCoinsEnough());
        return;
    }
    if (session == nullptr) {
        RefuseInBox("textBoxCreatePublicRoom", Translate::MsgFBNoServer());
        return;
    }
    session->CreatePublicRoom(user);
    StartEntering();
    HideBox(BOX_CREATE_PUBLIC);
    // The players panel comes to the front at once, before the room has arrived. If the next
    // UpdatePainelInfoRoom brings no room, its call to HideBtnGive puts the rooms list back.
    Find("PanelMultiplayerRooms").SetScale(0);
    Find("PanelMultiplayerPlayers").SetScale(1);
}

void LobbyScreen::BtnShowBoxJoinPublicRoom(const std::string& nameRoom) {
    PlayClick();
    SetBoxTitle("textBoxJoinPublicRoom", nameRoom, false);
    ShowOnlyBox(BOX_JOIN_PUBLIC);
}

void LobbyScreen::BtnConfirmBoxJoinPublicRoom() {
    PlayClick();
    const User user = View().DeviceProfile();
    FirebaseGame* session = Session();
    if (user.CoinsBlue() <= 0) {
        RefuseInBox("textBoxJoinPublicRoom", Translate::NotBlueCoinsEnough());
        return;
    }
    if (session == nullptr) {
        RefuseInBox("textBoxJoinPublicRoom", Translate::MsgFBNoServer());
        return;
    }
    session->JoinPublicRoom(Find("textBoxJoinPublicRoom").Text()->value, user);
    StartEntering();
    HideBox(BOX_JOIN_PUBLIC);
    Find("PanelMultiplayerRooms").SetScale(0);
    Find("PanelMultiplayerPlayers").SetScale(1);
}

void LobbyScreen::BtnHideBoxCreatePrivateRoom() {
    HideBox(BOX_CREATE_PRIVATE);
}

void LobbyScreen::BtnHideBoxJoinPrivateRoom() {
    HideBox(BOX_JOIN_PRIVATE);
}

void LobbyScreen::BtnHideBoxCreatePublicRoom() {
    HideBox(BOX_CREATE_PUBLIC);
}

void LobbyScreen::BtnHideBoxJoinPublicRoom() {
    HideBox(BOX_JOIN_PUBLIC);
}

// ----- The rooms list --------------------------------------------------------------------------

float LobbyScreen::TimerFill(const Room& room) {
    const auto date = UtcDateText::Parse(room.CurrentDate);
    if (!date) {
        return 0;
    }
    const double age = std::chrono::duration<double>(GameClock::UtcNow() - *date).count();
    return static_cast<float>(std::clamp((ROOM_WAIT_SECONDS - age) / ROOM_WAIT_SECONDS, 0.0, 1.0));
}

// Sets only what changes while a room is listed; the name and the type picture are set once, when
// the row is made. The parts are looked up with the room's name appended, so a new row must have
// been renamed before this is called. A part the row does not have is skipped.
void LobbyScreen::SetRoomRow(engine::GameObject& row, const Room& room) const {
    if (engine::GameObject* status = row.FindChild("textStatus" + room.Name)) {
        status->SetText(room.Status);
    }
    if (engine::GameObject* players = row.FindChild("textPlayers" + room.Name)) {
        players->SetText(std::to_string(room.PlayerCount()) + "/4");
    }
    if (engine::GameObject* bar = row.FindChild("imgBarTimer" + room.Name)) {
        bar->AddImage().fillAmount = TimerFill(room);
    }
}

// Matches the rows to the rooms by name: rows whose room is gone are destroyed, rows still listed
// are updated in place, and new rooms get a new row. Rows that stay are therefore not rebuilt on
// each update. Since the name is the key, two rooms with the same name would share one row.
void LobbyScreen::FillRoomsPanel(const std::optional<std::vector<Room>>& allRooms) {
    engine::GameObject& content = Find("Content");
    content.SetSize({content.rect.size.x, ROW_HEIGHT});
    // No list received and a list without rooms are treated alike: the rows go, the message
    // appears, and the content keeps the height of one row.
    if (!allRooms || allRooms->empty()) {
        GetEngine().DestroyChildren(content);
        ShowMsgRoomsAvailable();
        return;
    }
    const int listed = static_cast<int>(allRooms->size());
    // The height follows the number of rooms up to MAX_LISTED_ROWS: three rooms give three times
    // ROW_HEIGHT.
    const int rows = listed > MAX_LISTED_ROWS ? MAX_LISTED_ROWS : listed;
    content.SetSize({content.rect.size.x, ROW_HEIGHT * static_cast<float>(rows)});
    HideMsgRoomsAvailable();
    for (engine::GameObject* row : content.Children()) {
        const bool listedStill =
            std::any_of(allRooms->begin(), allRooms->end(),
                        [row](const Room& r) { return r.Name == row->Name(); });
        // Removing comes before adding, so the loop below meets only rows that belong to a listed
        // room.
        if (!listedStill) {
            GetEngine().Destroy(*row);
        }
    }
    for (const Room& room : *allRooms) {
        if (engine::GameObject* row = content.FindChild(room.Name)) {
            SetRoomRow(*row, room);
            continue;
        }
        engine::GameObject& row = GetEngine().Instantiate(ROW_TEMPLATE, content);
        row.SetName(room.Name);
        // The suffix ties each part to its room: in the row of "mesa", "textStatus" becomes
        // "textStatusmesa", the name SetRoomRow looks for.
        for (const char* part :
             {"imgTypeRoom", "textName", "imgBarTimer", "textStatus", "textPlayers", "btnJoin"}) {
            if (engine::GameObject* child = row.FindChild(part)) {
                child->SetName(part + room.Name);
            }
        }
        if (engine::GameObject* name = row.FindChild("textName" + room.Name)) {
            name->SetText(room.Name);
        }
        // Only a public room changes the picture; a private one keeps the one the template came
        // with.
        if (room.IsPublic()) {
            if (engine::GameObject* type = row.FindChild("imgTypeRoom" + room.Name)) {
                type->SetSprite("Others/public");
            }
        }
        SetRoomRow(row, room);
    }
}

// obj is the row's join button; its row carries the room's name.
void LobbyScreen::BtnJoinRoom(engine::GameObject* obj) {
    if (obj == nullptr || obj->Parent() == nullptr) {
        return;
    }
    // The button's own name has "btnJoin" in front of the room's, so the plain name is taken from
    // the row.
    const std::string name = obj->Parent()->Name();
    FirebaseGame* session = Session();
    if (session == nullptr) {
        return;
    }
    // The list is read again at the press. A room that has gone since its row was drawn matches
    // nothing, and the press then has no effect.
    const auto rooms = session->AllRooms();
    if (!rooms) {
        return;
    }
    for (const Room& room : *rooms) {
        if (room.Name != name) {
            continue;
        }
        HideAllBoxes();
        // A public room needs only a yes or no, while a private one needs its password, so the
        // type decides which box opens.
        if (room.IsPublic()) {
            BtnShowBoxJoinPublicRoom(name);
        } else {
            BtnJoinPrivateRoom(name);
        }
        return;
    }
}

void LobbyScreen::ShowMsgRoomsAvailable() {
    Find("textMsgNoRooms").SetText(NO_ROOMS);
}

void LobbyScreen::HideMsgRoomsAvailable() {
    Find("textMsgNoRooms").SetText("");
}

// ----- The room held ---------------------------------------------------------------------------

// The password of a private room is shown as this device typed it; the stored record keeps only
// what checks it, and other rooms show stars.
std::string LobbyScreen::PasswordLine(const Room& room) const {
    if (room.IsPublic()) {
        return "";
    }
    // With "mesa" and its password typed here, that room's line shows the password. Any other
    // private room shows stars, and so does "mesa" itself once BtnBackMult has cleared the two
    // fields.
    if (room.Name == _typedRoom && !_typedPassword.empty()) {
        return Translate::Password() + _typedPassword;
    }
    return Translate::Password() + "******";
}

void LobbyScreen::StartEntering() {
    // The flag must be set before UpdateBusy runs, since the sign is shown only while it stands.
    _entering = true;
    UpdateBusy();
}

// The entry has ended once the room is held or nothing asked for is still on its way (a refusal
// or a failure then shows in the message line).
void LobbyScreen::UpdateBusy() {
    const FirebaseGame* session = Session();
    // A missing session ends the entry as well; otherwise the sign would stay up with no request
    // left to finish it. Once cleared, the flag stays down until the next StartEntering, so later
    // requests do not bring the sign back.
    if (_entering &&
        (session == nullptr || session->CreatedRoom || session->RequestsUnderWay() == 0)) {
        _entering = false;
    }
    Find("imgBusy").SetScale(_entering ? 1 : 0);
}

void LobbyScreen::UpdatePainelInfoRoom(const std::optional<Room>& room) {
    // Done with or without a room, because after StartEntering it is here that the end of a
    // request is noticed.
    UpdateBusy();
    // Without a room the lines are blanked as well as hidden, so the last room's players and
    // password do not show when the panel next comes forward. HideBtnGive then returns to the
    // rooms list.
    if (!room) {
        Find("textRoomName").SetText(Translate::Room());
        Find("textRoomType").SetText("-");
        Find("textRoomStatus").SetText("Status: ");
        Find("textRoomPassword").SetText("");
        for (int seat = 0; seat < Room::MAX_PLAYERS; ++seat) {
            Find("textPlayer" + std::to_string(seat)).SetText("");
        }
        Find("imgShare").SetScale(0);
        HideBtnGive();
        return;
    }
    Find("textRoomName").SetText(Translate::Room() + room->Name);
    Find("textRoomType").SetText(room->Type);
    Find("textRoomStatus").SetText("Status: " + room->Status);
    Find("textRoomPassword").SetText(PasswordLine(*room));
    // The device that made a private room holds it without having joined it.
    const FirebaseGame* session = Session();
    const bool creatorOfPrivate = !room->IsPublic() && session != nullptr && !session->JoinPrivate;
    // All the seats are written each time, so a player who left does not linger. Seats count from
    // 0 and are shown from 1: with two players, the first two lines begin "1: " and "2: " and the
    // others are empty. Players must hold at least PlayerCount entries.
    for (int seat = 0; seat < Room::MAX_PLAYERS; ++seat) {
        const std::string line =
            seat < room->PlayerCount()
                ? std::to_string(seat + 1) + ": " + room->Players[static_cast<std::size_t>(seat)]
                : "";
        Find("textPlayer" + std::to_string(seat)).SetText(line);
    }
    ShowBtnGiveUp();
    // The share sign is for the creator of a private room alone; a player who joined one, or who
    // is in a public room, does not get it.
    Find("imgShare").SetScale(creatorOfPrivate ? 1 : 0);
}

// The counterpart of HideBtnGive: it shows the give-up button and brings the held room to the
// front in place of the list.
void LobbyScreen::ShowBtnGiveUp() {
    Find("PanelBtn").SetScale(1);
    Find("PanelMultiplayerRooms").SetScale(0);
    Find("PanelMultiplayerPlayers").SetScale(1);
}

void LobbyScreen::HideBtnGive() {
    HideOnlyBtnGive();
    Find("PanelMultiplayerPlayers").SetScale(0);
    Find("PanelMultiplayerRooms").SetScale(1);
}

// Takes away the give-up button and the share sign but leaves both panels as they stand;
// HideBtnGive adds the switch back to the list.
void LobbyScreen::HideOnlyBtnGive() {
    Find("PanelBtn").SetScale(0);
    Find("imgShare").SetScale(0);
}

// True means no room is held and brings the rooms list; false brings the held room with its
// give-up button.
void LobbyScreen::BtnsMenuPrepareMultiplayer(bool status) {
    if (status) {
        HideBtnGive();
    } else {
        ShowBtnGiveUp();
    }
}

void LobbyScreen::BtnGiveUp() {
    PlayClick();
    if (FirebaseGame* session = Session()) {
        // Only a flag is raised here, and the panels stay as they are until an update arrives.
        // BtnBackMult, by contrast, calls GiveUp directly before it changes the scene.
        session->StatusGiveUp = true;
    }
}

void LobbyScreen::UpdateMessageFirebase(const std::string& message) {
    Find("textMessage").SetText(message);
}

// A player who goes back while holding a room leaves it first, so the others do not wait for a
// seat nobody sits in any more.
void LobbyScreen::BtnBackMult() {
    PlayClick();
    if (FirebaseGame* session = Session()) {
        // Both the flag and the room itself must be there before GiveUp is called; a player who
        // entered no room goes straight on to the session's reinitialising, which is done in
        // either case.
        if (session->CreatedRoom && session->Room()) {
            session->GiveUp();
        }
        session->ReInitializeFirebase();
    }
    // Filling the lobby does not reset these two, so they are wiped on the way out. Otherwise
    // PasswordLine could show the old password on a later visit, for a room of the same name.
    _typedRoom.clear();
    _typedPassword.clear();
    View().LoadScene(UIView::SCENE_MAIN_MENU);
}

}  // namespace truco
