/*
 * Drives the lobby by clicks and typed text on headless devices, then checks both what the screen
 * shows and what the shared tree holds. A test puts a profile in place, loads the scene, acts and
 * runs frames, because a request made in one frame is carried by the network at that frame's end
 * and its outcome is drawn later. What a box refuses by itself can be checked straight after the
 * click. The rooms list tests write rooms into the tree themselves, and the last tests cover the
 * ways in from the main menu and back out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/OnlineDevices.h"
#include "online/UtcDateText.h"
#include "view/LobbyScreen.h"

namespace {

using online_devices::Device;
using online_devices::OnlineTest;
using truco::LobbyScreen;
using truco::Room;
using truco::Translate;
using truco::UIView;

class Lobby : public OnlineTest {
  protected:
    // The profile is stored before the device is built, so the coins are there at its first read.
    // The scene is loaded directly, without passing through the sign-in.
    Device& InLobby(int blueCoins) {
        StoreProfile(blueCoins);
        Device& ana = AddDevice();
        ana.engine.LoadScene(UIView::SCENE_LOBBY);
        Frame();
        return ana;
    }
    // Reads the tree itself and not a device's view of it, so a room left by a request that should
    // have been refused shows up here.
    bool AnyRoomStored() const {
        return network.Tree->Read(truco::DbPath(truco::FirebasePaths::NODE_ROOT)).Exists();
    }
};

// ----- What the boxes refuse, before anything is asked of the server
// ------------------------------

struct PrivateEntry {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold
    // nothing but letters, digits and underscores.
    const char* name;
    int blueCoins;
    std::string room;
    std::string password;
    // A function and not its text: the rows are built before any fixture exists, while the wording
    // is fetched during the test, once the language provider is set.
    std::string (*refusal)();  // nullptr: accepted
};

class CreatePrivate : public Lobby, public ::testing::WithParamInterface<PrivateEntry> {};

TEST_P(CreatePrivate, RefusesWhatTheRulesRefuseInTheBoxTitle) {
    const PrivateEntry& entry = GetParam();
    Device& ana = InLobby(entry.blueCoins);
    ana.Click("btnCreatePrivateRoom");
    if (!entry.room.empty()) {
        ana.Type("InputFieldRoomCreate", entry.room);
    }
    if (!entry.password.empty()) {
        ana.Type("InputFieldPasswordCreate", entry.password);
    }
    ana.Click("btnConfirmCreatePrivateRoom");
    // These frames matter for a refusal too: a request sent in spite of it would have reached the
    // tree by now, and AnyRoomStored would see it.
    Frames(0.5);
    if (entry.refusal != nullptr) {
        EXPECT_EQ(ana.TextOf("textBoxCreateRoom"), entry.refusal());
        // Compared exactly, so the warning colour must be set from this same float value.
        EXPECT_EQ(ana.Object("textBoxCreateRoom").Text()->color.r, 0.92f);
        EXPECT_TRUE(ana.Shown("PanelCreatePrivateRoom"));
        EXPECT_FALSE(AnyRoomStored());
        EXPECT_EQ(ana.Sfx().Sfx->PlayingClip(), truco::SfxController::CLIP_NOT_OK);
        return;
    }
    EXPECT_FALSE(ana.Shown("PanelCreatePrivateRoom"));
    // The record is looked for under the key made from the typed name, so a room typed as "MeSa"
    // is not expected under that spelling.
    const auto stored = network.RoomAt(Room::TYPE_PRIVATE, LobbyScreen::RoomKeyOf(entry.room));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(ana.Db().CreatedRoom);
    // The password is shown as typed, its case kept; the record holds only what checks it.
    EXPECT_EQ(ana.TextOf("textRoomPassword"), Translate::Password() + entry.password);
    EXPECT_NE(stored->Password, entry.password);
}

// The rows sit on both sides of each limit: two coins are refused and three accepted, two letters
// are refused and three accepted. Each refused row has the other entries in order, so its message
// can come from one field only. An empty entry is also shorter than three letters, so the two
// empty rows fix which of the two messages wins.
INSTANTIATE_TEST_SUITE_P(
    Lobby, CreatePrivate,
    ::testing::Values(
        PrivateEntry{"TooFewCoins", 2, "mesa", "segredo", &Translate::NotBlueCoinsEnough},
        PrivateEntry{"EmptyName", 5, "", "segredo", &Translate::MsgErrorRoomPasswordEmpty},
        PrivateEntry{"EmptyPassword", 5, "mesa", "", &Translate::MsgErrorRoomPasswordEmpty},
        PrivateEntry{"TwoLetterName", 5, "me", "segredo", &Translate::MsgErrorPasswordLessThree},
        PrivateEntry{"TwoLetterPassword", 5, "mesa", "se", &Translate::MsgErrorPasswordLessThree},
        PrivateEntry{"ThreeLetters", 3, "abc", "xyz", nullptr},
        PrivateEntry{"CapitalsLowered", 3, "MeSa", "SeGredo", nullptr}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Lobby, ACapitalisedNameIsLookedUpInLowerCaseWhenJoining) {
    // Ana plays from the profile file and Bia from a profile of her own, so DataUser::Load() below
    // still gives Ana.
    Device& ana = InLobby(5);
    Device& bia = AddDevice(Person("Bia", 0));
    bia.engine.LoadScene(UIView::SCENE_LOBBY);
    Frame();
    // This call goes past the box and its lowering of capitals, so the name is given in lower case
    // already. The password keeps its capital, and Bia has to type it the same way.
    ana.Db().CreateRoom(Room("mesa", "Segredo", Room::TYPE_PRIVATE, truco::DataUser::Load()), 3);
    Frames(0.5);
    // Bia has no coins at all: joining a private room costs nothing.
    bia.Click("btnJoinPrivateRoom");
    bia.Type("InputFieldRoomJoin", "MESA");
    bia.Type("InputFieldPasswordJoin", "Segredo");
    bia.Click("btnConfirmJoinPrivateRoom");
    Frames(0.5);
    // CreatedRoom is true for a player who joined as well: it tells that the device holds a room,
    // whoever opened it.
    EXPECT_TRUE(bia.Db().CreatedRoom);
    EXPECT_EQ(bia.TextOf("textRoomPassword"), Translate::Password() + "Segredo");
    EXPECT_FALSE(bia.Shown("imgShare"));
    EXPECT_TRUE(ana.Shown("imgShare"));
}

// Two devices in one process, each with a profile of its own that differs from the profile file
// (a name nobody saved, coins the file has not): each takes its seat under its own name, and the
// file's owner, who has no coins for a room, is nowhere.
TEST_F(Lobby, EachDeviceTakesItsSeatUnderItsOwnProfile) {
    // If a device fell back on the file, Caio would turn up in the seats, or the room would be
    // refused for his zero coins.
    truco::DataUser::Save(Person("Caio", 0));
    Device& ana = AddDevice(Person("Ana", 5));
    Device& bia = AddDevice(Person("Bia", 0));
    for (Device* device : {&ana, &bia}) {
        device->engine.LoadScene(UIView::SCENE_LOBBY);
    }
    Frame();
    EXPECT_EQ(ana.TextOf("textBlueCoins"), "x 5");
    ana.Click("btnCreatePrivateRoom");
    ana.Type("InputFieldRoomCreate", "mesa");
    ana.Type("InputFieldPasswordCreate", "segredo");
    ana.Click("btnConfirmCreatePrivateRoom");
    Frames(0.5);
    ASSERT_TRUE(ana.Db().CreatedRoom) << ana.TextOf("textBoxCreateRoom");
    bia.Click("btnJoinPrivateRoom");
    bia.Type("InputFieldRoomJoin", "mesa");
    bia.Type("InputFieldPasswordJoin", "segredo");
    bia.Click("btnConfirmJoinPrivateRoom");
    // Ana's screen must show Bia's seat too, so the frames have to cover Bia's join and its way
    // back to Ana.
    Frames(1.5);
    ASSERT_TRUE(bia.Db().CreatedRoom) << bia.TextOf("textMessage");
    const auto stored = network.RoomAt(Room::TYPE_PRIVATE, "mesa");
    ASSERT_TRUE(stored.has_value());
    // The stored order is the seat order. The labels count from one, so the player at index 0 is
    // shown as "1: Ana".
    EXPECT_EQ(stored->Players, (std::vector<std::string>{"Ana", "Bia"}));
    for (Device* device : {&ana, &bia}) {
        EXPECT_EQ(device->TextOf("textPlayer0"), "1: Ana");
        EXPECT_EQ(device->TextOf("textPlayer1"), "2: Bia");
    }
}

TEST_F(Lobby, AJoinWithAWrongPasswordSaysSoInTheMessageLine) {
    Device& ana = InLobby(5);
    ana.Db().CreateRoom(Room("mesa", "Segredo", Room::TYPE_PRIVATE, truco::DataUser::Load()), 3);
    Device& bia = AddDevice(Person("Bia", 0));
    bia.engine.LoadScene(UIView::SCENE_LOBBY);
    Frames(0.5);
    bia.Click("btnJoinPrivateRoom");
    // Both fields are still empty, so the box refuses at once, without a frame, and stays open for
    // the typing that follows.
    bia.Click("btnConfirmJoinPrivateRoom");
    EXPECT_EQ(bia.TextOf("textBoxJoinPrivate"), Translate::MsgErrorRoomPasswordEmpty());
    bia.Type("InputFieldRoomJoin", "mesa");
    // Differs from the room's password by its first letter's case alone, which is enough to be
    // turned away.
    bia.Type("InputFieldPasswordJoin", "segredo");
    bia.Click("btnConfirmJoinPrivateRoom");
    // Checked before any frame is stepped: the click itself must turn the busy sign on, and the
    // answer must turn it off.
    EXPECT_TRUE(bia.Shown("imgBusy"));
    Frames(0.5);
    EXPECT_FALSE(bia.Shown("imgBusy"));
    EXPECT_FALSE(bia.Db().CreatedRoom);
    EXPECT_EQ(bia.TextOf("textMessage"), Translate::MsgFBFailPassword());
    // A failed join must leave no trace in the record: Ana's is still the one seat taken.
    EXPECT_EQ(network.RoomAt(Room::TYPE_PRIVATE, "mesa")->PlayerCount(), 1);
}

// Two coins lie between the two prices: a private room asks for three, as the rows of
// CreatePrivate show, and a public one is content with two.
TEST_F(Lobby, TwoBlueCoinsOpenAPublicRoomButNoPrivateOne) {
    Device& ana = InLobby(2);
    ana.Click("btnCreatePrivateRoom");
    ana.Type("InputFieldRoomCreate", "mesa");
    ana.Type("InputFieldPasswordCreate", "segredo");
    ana.Click("btnConfirmCreatePrivateRoom");
    EXPECT_EQ(ana.TextOf("textBoxCreateRoom"), Translate::NotBlueCoinsEnough());
    ana.Click("btnCreatePublicRoom");
    // Opening the public box closes the private one, which the refusal had left open.
    EXPECT_FALSE(ana.Shown("PanelCreatePrivateRoom"));
    ana.Click("btnConfirmCreatePublicRoom");
    // Nothing waits for the server: the hourglass turns until the room is held.
    EXPECT_TRUE(ana.Shown("imgBusy"));
    Frames(0.5);
    EXPECT_FALSE(ana.Shown("imgBusy"));
    EXPECT_TRUE(ana.Db().CreatedRoom);
    EXPECT_TRUE(ana.Db().JoinPublic);
    EXPECT_EQ(ana.TextOf("textRoomPassword"), "");
}

TEST_F(Lobby, NoBlueCoinsNoPublicRoom) {
    Device& ana = InLobby(0);
    ana.Click("btnCreatePublicRoom");
    ana.Click("btnConfirmCreatePublicRoom");
    Frames(0.5);
    EXPECT_EQ(ana.TextOf("textBoxCreatePublicRoom"), Translate::NotBlueCoinsEnough());
    EXPECT_FALSE(AnyRoomStored());
}

// ----- The rooms list --------------------------------------------------------------------------

class RoomsList : public Lobby {
  protected:
    // Writes the whole record straight into the tree, so storing a name a second time replaces the
    // room, which is how a player count goes down. The age is taken back from GameClock, which
    // follows the first device, so a device must be added before this is called.
    void StoreRoom(const std::string& type, const std::string& name, int players,
                   std::chrono::seconds age) {
        Room room;
        room.Name = name;
        room.Type = type;
        room.Status = Room::STATUS_WAITING;
        room.Password = "x";
        room.CurrentDate = truco::UtcDateText::Format(truco::GameClock::UtcNow() - age);
        for (int p = 0; p < players; ++p) {
            room.AddPlayer("P" + std::to_string(p), "Basico", 100 + p);
        }
        network.Write(truco::FirebasePaths::InfoRoom(type, name), room.ToJson());
    }
};

TEST_F(RoomsList, OneRowPerRoomUpdatedInPlaceAndRemovedWhenTheRoomGoes) {
    Device& ana = InLobby(5);
    StoreRoom(Room::TYPE_PUBLIC, "12345", 2, std::chrono::seconds(90));
    StoreRoom(Room::TYPE_PRIVATE, "mesa", 1, std::chrono::seconds(0));
    // A list is drawn from the read made one refresh before.
    Frames(6.5);
    engine::GameObject& content = ana.Object("Content");
    ASSERT_EQ(content.ChildCount(), 2u);
    EXPECT_EQ(content.rect.size.y, 2 * LobbyScreen::ROW_HEIGHT);
    EXPECT_EQ(ana.TextOf("textPlayers12345"), "2/4");
    EXPECT_EQ(ana.TextOf("textStatus12345"), Room::STATUS_WAITING);
    EXPECT_EQ(ana.TextOf("textNamemesa"), "mesa");
    // The room was 90 seconds old when stored and has aged by the 6.5 seconds of frames since; the
    // tolerance takes in that drift.
    EXPECT_NEAR(ana.Object("imgBarTimer12345").Image()->fillAmount, 0.5f, 0.05f);
    EXPECT_EQ(ana.Object("imgTypeRoom12345").Image()->sprite, "Others/public");
    EXPECT_EQ(ana.TextOf("textMsgNoRooms"), "");
    // Kept to compare addresses after the next refresh: the same object means that the row was
    // updated and not built anew.
    engine::GameObject* publicRow = ana.engine.Find("12345");

    StoreRoom(Room::TYPE_PUBLIC, "12345", 1, std::chrono::seconds(0));
    network.Remove(truco::FirebasePaths::RoomNode(Room::TYPE_PRIVATE, "mesa"));
    Frames(6.5);
    EXPECT_EQ(ana.engine.Find("12345"), publicRow);
    EXPECT_EQ(ana.TextOf("textPlayers12345"), "1/4");
    EXPECT_EQ(ana.engine.Find("mesa"), nullptr);
    EXPECT_EQ(content.ChildCount(), 1u);

    // A row's join button opens the box of its room's kind, with its name.
    ana.Click("btnJoin12345");
    EXPECT_TRUE(ana.Shown("PanelJoinPublicRoom"));
    EXPECT_EQ(ana.TextOf("textBoxJoinPublicRoom"), "12345");
    ana.Click("btnConfirmJoinPublicRoom");
    Frames(0.5);
    EXPECT_TRUE(ana.Db().CreatedRoom);
    // Positions count from zero, and the second StoreRoom left one player in the room, so the
    // joiner gets 1.
    EXPECT_EQ(ana.Db().MyPosition, 1);

    // The device still holds the room it just joined, so the hold is given up along with emptying
    // the tree before the list is drawn again.
    network.Remove(truco::FirebasePaths::NODE_ROOT);
    ana.Db().GiveUp();
    Frames(6.5);
    EXPECT_EQ(ana.TextOf("textMsgNoRooms"), LobbyScreen::NO_ROOMS);
    EXPECT_EQ(content.ChildCount(), 0u);
}

TEST_F(RoomsList, AHundredAndOneRoomsGrowTheListToItsLimit) {
    Device& ana = InLobby(5);
    std::vector<Room> rooms(101);
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        rooms[i].Name = "room" + std::to_string(i);
        rooms[i].Type = Room::TYPE_PRIVATE;
    }
    // Filled by a direct call, with no tree and no refresh. The height is expected right after it,
    // so it must be set within the call and not in a later frame.
    ana.View().FillRoomsPanel(rooms);
    EXPECT_EQ(ana.Object("Content").rect.size.y, 11500);
}

// ----- The main menu's ways online -------------------------------------------------------------

TEST_F(Lobby, TheMultiplayerButtonConnectsThenSignsInThenGoesStraightToTheLobby) {
    StoreProfile(5);
    Device& ana = AddDevice();
    ana.networkUp = false;
    // The device was built with the network up and has stepped a frame already, so the supervisor
    // is put back before the first click without a network.
    ana.Supervisor().ResetFB();
    ana.Click("btnMultiplayer");
    Frame();
    EXPECT_EQ(ana.Scene(), UIView::SCENE_MAIN_MENU);
    ana.networkUp = true;
    ana.Click("btnMultiplayer");  // starts the connection, and stays
    Frame();
    EXPECT_EQ(ana.Scene(), UIView::SCENE_MAIN_MENU);
    EXPECT_TRUE(ana.Db().Started);
    SignInToLobby(ana);  // signs in through the sign-in scene
    ana.Click("btnBack");
    Frame();
    EXPECT_EQ(ana.Scene(), UIView::SCENE_MAIN_MENU);
    // This time one frame is enough, since no answer from the sign-in's own thread has to be
    // awaited.
    ana.Click("btnMultiplayer");  // signed in already
    Frame();
    EXPECT_EQ(ana.Scene(), UIView::SCENE_LOBBY);
}

TEST_F(Lobby, GoingBackWhileHoldingARoomLeavesIt) {
    Device& ana = InLobby(5);
    ana.Click("btnCreatePublicRoom");
    ana.Click("btnConfirmCreatePublicRoom");
    Frames(0.5);
    ASSERT_TRUE(ana.Db().CreatedRoom);
    // Copied before leaving, because the tree is searched by this name once the device no longer
    // holds the room.
    const std::string name = ana.Db().Room()->Name;
    ana.Click("btnBack");
    Frames(0.5);
    EXPECT_EQ(ana.Scene(), UIView::SCENE_MAIN_MENU);
    // Ana was alone in the room, so her leaving must take the record away and not just free a
    // seat.
    EXPECT_FALSE(network.RoomAt(Room::TYPE_PUBLIC, name).has_value());
    EXPECT_FALSE(ana.Db().CreatedRoom);
}

TEST_F(Lobby, LeavingTheGameSignsOut) {
    Device& ana = AddDevice();
    SignInToLobby(ana);
    ana.Click("btnBack");
    Frame();
    // Going back from the lobby must keep the player signed in; otherwise the check after the exit
    // button would prove nothing.
    ASSERT_TRUE(ana.client.SignIn->CurrentUser().has_value());
    ana.Click("btnExit");
    EXPECT_FALSE(ana.client.SignIn->CurrentUser().has_value());
    EXPECT_TRUE(ana.engine.QuitRequested());
}

TEST_F(Lobby, TheLeaderboardPromptSignsInAndOpensTheLeaderboards) {
    Device& ana = AddDevice();
    ana.Click("btnLeaderboard");
    EXPECT_TRUE(ana.Shown("PanelConnect"));
    ana.Click("btnConfirmConnect");
    // The sign-in answers on a thread of its own, so the scene is awaited and not given a fixed
    // number of frames.
    ASSERT_TRUE(FramesUntil([&] { return ana.Scene() == UIView::SCENE_LEADERBOARDS; }));
    EXPECT_TRUE(ana.Db().UserFB().has_value());
}

}  // namespace
