/*
 * Plays online rooms with simulated devices on one shared network, and checks when a device is
 * charged, when it gives up a room and how it recovers. A device added without a profile uses the
 * stored profile file, so its coins are read through DataUser::Load; one given a Person keeps its
 * own profile and counts its saves. Clicks and database calls start work that may end some frames
 * later, so the tests step with Frames, FramesUntil or network.Settle before they look at the
 * result. The last fixture runs rooms on a network with seeded faults.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "controller/OnlineDevices.h"
#include "online/UserFirebase.h"
#include "online/UtcDateText.h"
#include "view/LobbyScreen.h"

namespace {

using namespace std::chrono;
using online_devices::Device;
using online_devices::OnlineTest;
using truco::FirebaseController;
using truco::Room;
using truco::UIView;
using truco::User;

// ----- Four devices fill a room and go to the match together
// --------------------------------------

class RoomsFill : public OnlineTest {
  protected:
    // Ana signs in and creates the room through the lobby's boxes; three more devices with
    // profiles of their own join it. Each device's charge is watched frame by frame.
    void FillRoom(bool isPrivate) {
        // Ana starts with 5 blue coins in the profile file and the joiners with 4 in memory. The
        // sums at the end of this method rest on these two numbers.
        StoreProfile(5);
        Device& ana = AddDevice();
        std::vector<Device*> joiners;
        for (const char* name : {"Bia", "Caio", "Duda"}) {
            joiners.push_back(&AddDevice(Person(name, 4)));
        }
        SignInToLobby(ana);
        for (Device* joiner : joiners) {
            joiner->engine.LoadScene(UIView::SCENE_LOBBY);
        }
        Frame();

        if (isPrivate) {
            ana.Click("btnCreatePrivateRoom");
            ana.Type("InputFieldRoomCreate", "Mesa");
            ana.Type("InputFieldPasswordCreate", "Segredo");
            ana.Click("btnConfirmCreatePrivateRoom");
        } else {
            ana.Click("btnCreatePublicRoom");
            ana.Click("btnConfirmCreatePublicRoom");
        }
        Frames(0.5);
        ASSERT_TRUE(ana.Db().CreatedRoom);
        const std::string name = ana.Db().Room()->Name;
        if (isPrivate) {
            // The name typed as "Mesa" is stored in lower case, while the password keeps its
            // capital. The joiners below must therefore use the stored name, not the typed one.
            EXPECT_EQ(name, "mesa");
            EXPECT_EQ(ana.TextOf("textRoomPassword"), truco::Translate::Password() + "Segredo");
            EXPECT_TRUE(ana.Shown("imgShare"));
        }

        std::vector<Device*> all{&ana};
        all.insert(all.end(), joiners.begin(), joiners.end());
        // Indexed like the list of devices: entry 0 is Ana and the joiners follow in order.
        std::vector<int> charges(all.size(), 0);
        const int before = truco::DataUser::Load().CoinsBlue();
        for (Device* joiner : joiners) {
            if (isPrivate) {
                joiner->Db().JoinPrivateRoom(name, "Segredo", *joiner->profile);
            } else {
                joiner->Db().JoinPublicRoom(name, *joiner->profile);
            }
            network.Settle();
            ASSERT_TRUE(joiner->Db().CreatedRoom);
            // The last join skips the half second of frames below. With four players in the room a
            // charge can come on the next tick, and one made here would be missed by the counting
            // loop.
            if (joiner == joiners.back()) {
                break;
            }
            Frames(0.5);
            if (isPrivate) {
                // A joiner that did not type the password sees stars, and never the share.
                EXPECT_EQ(joiner->TextOf("textRoomPassword"),
                          truco::Translate::Password() + "******");
                EXPECT_FALSE(joiner->Shown("imgShare"));
            }
        }
        // Frame by frame: a device is charged only on a tick at which it sees four players,
        // and it leaves for the match on that same tick.
        for (int frame = 0; frame < 600; ++frame) {
            // Taken before the frame runs, because a charge must be justified by what the device
            // already saw. Reading the room afterwards would not do, as the device may have left
            // the lobby on that very tick.
            std::vector<bool> fourBefore;
            std::vector<int> savesBefore;
            for (Device* device : all) {
                const auto room = device->Db().Room();
                fourBefore.push_back(device->Scene() == UIView::SCENE_LOBBY && room &&
                                     room->PlayerCount() == 4);
                savesBefore.push_back(device->saves);
            }
            const int fileCoins = truco::DataUser::Load().CoinsBlue();
            Frame();
            bool allGone = true;
            for (std::size_t d = 0; d < all.size(); ++d) {
                // Ana's charge shows as a change of the coins in the profile file. A joiner has no
                // file of its own, so a new save counts as its charge, even where the price is
                // nothing.
                const bool charged = d == 0 ? truco::DataUser::Load().CoinsBlue() != fileCoins
                                            : all[d]->saves != savesBefore[d];
                if (charged) {
                    ++charges[d];
                    EXPECT_TRUE(fourBefore[d]) << "device " << d << " charged before four";
                    EXPECT_EQ(all[d]->Scene(), UIView::SCENE_GAME_MULT) << "device " << d;
                }
                allGone = allGone && all[d]->Scene() == UIView::SCENE_GAME_MULT;
            }
            // The 600 frames are a ceiling. The loop ends as soon as the four devices are in the
            // match scene, and a device that did not get there is reported by the checks below.
            if (allGone) {
                break;
            }
        }
        for (std::size_t d = 0; d < all.size(); ++d) {
            EXPECT_EQ(all[d]->Scene(), UIView::SCENE_GAME_MULT) << "device " << d;
            EXPECT_EQ(charges[d], 1) << "device " << d;
            // The room has to travel with the device into the match scene, and the seat it gives
            // to the player's id has to be the position the view plays from.
            const auto& room = all[d]->View().RoomMultiplayer;
            ASSERT_TRUE(room.has_value());
            EXPECT_EQ(room->PlayerCount(), 4);
            const int id = d == 0 ? truco::DataUser::Load().Id() : all[d]->profile->Id();
            EXPECT_EQ(room->SeatOf(id), all[d]->View().MyPositionMultiplayer) << "device " << d;
        }
        // A set drops duplicates, so two devices on the same seat would leave fewer than four
        // entries and fail the comparison.
        std::set<int> seats;
        for (Device* device : all) {
            seats.insert(device->View().MyPositionMultiplayer);
        }
        EXPECT_EQ(seats, (std::set<int>{0, 1, 2, 3}));

        // What each paid: the creator of a private room 3, its joiners nothing; 1 each in a
        // public room. Nothing more is taken on later ticks of the match scene.
        Frames(2);
        // Ana's 5 coins become 2 after a private room and 4 after a public one.
        EXPECT_EQ(before - truco::DataUser::Load().CoinsBlue(), isPrivate ? 3 : 1);
        for (Device* joiner : joiners) {
            // A private room's joiner also saves once, with its 4 coins untouched, so the number
            // of saves is the same for both kinds of room and only the amount differs.
            EXPECT_EQ(joiner->saves, 1);
            EXPECT_EQ(4 - joiner->profile->CoinsBlue(), isPrivate ? 0 : 1);
        }
    }
};

TEST_F(RoomsFill, APrivateRoomChargesItsCreatorThreeAndItsJoinersNothing) {
    FillRoom(true);
}

TEST_F(RoomsFill, APublicRoomChargesEveryPlayerOne) {
    FillRoom(false);
}

}  // namespace

namespace {

using online_devices::Device;
using online_devices::OnlineTest;
using truco::FirebaseController;
using truco::Room;
using truco::StatusCom;
using truco::UIView;
using truco::UtcDateText;

// ----- The wait in a room ----------------------------------------------------------------------

TEST(WaitInARoom, CountsWholeSecondsFromTheRoomsDate) {
    const auto date = Device::START;
    const std::string text = UtcDateText::Format(date);
    struct Case {
        std::chrono::milliseconds waited;
        int left;
    };
    // The wait lasts 180 seconds and a started second is not counted as waited: after 179900 ms,
    // 179 seconds have passed and 1 is left. Past the limit the result goes below zero instead of
    // stopping there, so 200 seconds give -20.
    for (const Case& c :
         {Case{std::chrono::milliseconds(0), 180}, Case{std::chrono::seconds(85), 95},
          Case{std::chrono::milliseconds(179900), 1}, Case{std::chrono::seconds(179), 1},
          Case{std::chrono::seconds(180), 0}, Case{std::chrono::seconds(200), -20}}) {
        EXPECT_EQ(FirebaseController::SecondsLeft(text, date + c.waited), c.left)
            << c.waited.count() << " ms";
    }
    // A date that cannot be read gives no value at all, which keeps it apart from 0, the result of
    // a wait that has just run out.
    EXPECT_FALSE(FirebaseController::SecondsLeft("not a date", date).has_value());
}

// Shared by the tests of the wait, the reconnection, the sign-in and the leaderboards. Both
// helpers use the private room "mesa", so DateRoomBack needs InPrivateRoom to have been called
// first.
class Supervisor : public OnlineTest {
  protected:
    // Ana, in the lobby, holding a private room she created.
    Device& InPrivateRoom() {
        StoreProfile(5);
        Device& ana = AddDevice();
        ana.engine.LoadScene(UIView::SCENE_LOBBY);
        Frame();
        ana.Click("btnCreatePrivateRoom");
        ana.Type("InputFieldRoomCreate", "mesa");
        ana.Type("InputFieldPasswordCreate", "segredo");
        ana.Click("btnConfirmCreatePrivateRoom");
        Frames(0.5);
        // An EXPECT and not an ASSERT, because GoogleTest's fatal assertions return without a
        // value and so cannot be used in a function that returns a reference.
        EXPECT_TRUE(ana.Db().CreatedRoom);
        return ana;
    }
    // The stored room's date moved back by the given time, as if it had been made that long ago.
    void DateRoomBack(std::chrono::seconds ago) {
        // The stored room is read, given an older date and written back under the same path, so
        // its players and password stay as they were. It fails the test if the room is not there.
        auto room = network.RoomAt(Room::TYPE_PRIVATE, "mesa");
        ASSERT_TRUE(room.has_value());
        room->CurrentDate = UtcDateText::Format(truco::GameClock::UtcNow() - ago);
        network.Write(truco::FirebasePaths::InfoRoom(Room::TYPE_PRIVATE, "mesa"), room->ToJson());
    }
};

TEST_F(Supervisor, ARoomMade179SecondsAgoShowsOneSecondLeftAnd180GivesItUp) {
    Device& ana = InPrivateRoom();
    Frames(1.2);
    // A little over one second has passed since the room was made, hence 180 - 1 = 179.
    EXPECT_EQ(ana.TextOf("textMessage"), truco::Translate::MsgFBWaitingPlayer() + "(179s).");

    // The count runs on whole seconds of the clock, once a second: watch its last lines.
    DateRoomBack(std::chrono::seconds(176));
    const std::string oneLeft = truco::Translate::MsgFBWaitingPlayer() + "(1s).";
    bool sawOneLeft = false;
    bool heldWithOneLeft = false;
    std::string after;
    // Starting from about 4 seconds left, the loop waits for the line with one second and then
    // keeps the first line that differs from it. That line is what the player reads when the time
    // is up.
    for (int frame = 0; frame < 400 && after.empty(); ++frame) {
        Frame();
        const std::string line = ana.TextOf("textMessage");
        if (line == oneLeft) {
            sawOneLeft = true;
            // Overwritten on each frame that shows one second left, so the final value tells
            // whether the room was still held on the last of them.
            heldWithOneLeft = ana.Db().CreatedRoom;
        } else if (sawOneLeft) {
            after = line;
        }
    }
    EXPECT_TRUE(sawOneLeft);
    EXPECT_TRUE(heldWithOneLeft);
    EXPECT_EQ(after, truco::Translate::MsgFBTimeOut());
    // The message comes first and leaving the room may take some frames more, so the room is
    // checked after a short wait.
    Frames(0.5);
    EXPECT_FALSE(ana.Db().CreatedRoom);
    EXPECT_FALSE(network.RoomAt(Room::TYPE_PRIVATE, "mesa").has_value());
    EXPECT_TRUE(ana.Shown("PanelMultiplayerRooms"));
    EXPECT_FALSE(ana.Shown("PanelBtn"));
}

TEST_F(Supervisor, GiveUpPressedDuringThePauseWaitsForItsEnd) {
    Device& ana = InPrivateRoom();
    ana.Click("btnGiveUp");
    Frames(0.1);
    // The first give-up acts at once: the room is gone from the network a tenth of a second after
    // the click. It also starts the pause that the second half of the test depends on.
    EXPECT_FALSE(network.RoomAt(Room::TYPE_PRIVATE, "mesa").has_value());
    EXPECT_FALSE(ana.Db().CreatedRoom);

    // Straight into a public room, and give-up again while the first pause still runs.
    ana.Db().CreatePublicRoom(*std::make_unique<truco::User>(truco::DataUser::Load()));
    network.Settle();
    ASSERT_TRUE(ana.Db().CreatedRoom);
    const std::string name = ana.Db().Room()->Name;
    Frame();
    ana.Click("btnGiveUp");
    Frames(1.0);
    // Roughly 1.1 seconds after the first give-up the second one is still waiting. After another
    // 1.5 seconds it has been carried out, so the press is remembered through the pause and not
    // lost.
    EXPECT_TRUE(network.RoomAt(Room::TYPE_PUBLIC, name).has_value()) << "left during the pause";
    Frames(1.5);
    EXPECT_FALSE(network.RoomAt(Room::TYPE_PUBLIC, name).has_value());
    EXPECT_FALSE(ana.Db().CreatedRoom);
    // The request is cleared once it has been carried out; left set, it would apply to the next
    // room as well.
    EXPECT_FALSE(ana.Db().StatusGiveUp);
}

TEST_F(Supervisor, ARoomThatVanishesSendsTheDeviceBackToBrowsing) {
    Device& ana = InPrivateRoom();
    EXPECT_TRUE(ana.Shown("PanelMultiplayerPlayers"));
    // The node is removed directly on the network, without the device asking for it, so the device
    // has to find out by itself that its room no longer exists.
    network.Remove(truco::FirebasePaths::RoomNode(Room::TYPE_PRIVATE, "mesa"));
    Frames(2.5);
    EXPECT_FALSE(ana.Db().CreatedRoom);
    EXPECT_FALSE(ana.Db().Room().has_value());
    EXPECT_TRUE(ana.Shown("PanelMultiplayerRooms"));
    EXPECT_FALSE(ana.Shown("PanelMultiplayerPlayers"));
    EXPECT_EQ(ana.TextOf("textMsgNoRooms"), truco::LobbyScreen::NO_ROOMS);
    // Browsing again: the list keeps being read.
    Frames(3.5);
    // A read that was started and not finished would stay in Processing and block the list. Any
    // other state after 3.5 seconds shows that reading goes on.
    EXPECT_NE(ana.Db().AvailableRoomsCom.load(), StatusCom::Processing);
}

// ----- The connection comes back ---------------------------------------------------------------

TEST_F(Supervisor, TheConnectionIsTriedAgainWithinFiveSecondsOfTheServerAnswering) {
    Device& ana = [&]() -> Device& {
        Device& device = AddDevice();
        return device;
    }();
    // The game started while the server did not answer.
    ana.networkUp = false;
    // The reset is made while the network is down, so three seconds later the database is still
    // not started and the fault is reported. Nothing calls ResetFB again below: the later start
    // has to come from the supervisor's own retry.
    ana.Supervisor().ResetFB();
    Frames(3);
    ASSERT_FALSE(ana.Db().Started);
    EXPECT_TRUE(ana.Supervisor().FaultNet());

    ana.networkUp = true;
    Frames(5);
    EXPECT_TRUE(ana.Db().Started);
}

TEST_F(Supervisor, AConnectionThatKeepsFailingIsTriedAtMostEveryFiveSeconds) {
    Device& ana = AddDevice();
    ana.serverStarts = false;
    ana.networkUp = false;
    ana.Supervisor().ResetFB();
    Frames(1);
    ana.networkUp = true;
    // Counted from the moment the network is back, so that the attempt made by ResetFB is left
    // out.
    const int before = ana.connections;
    Frames(10.5);
    EXPECT_FALSE(ana.Db().Started);
    // With five seconds between attempts, 10.5 seconds hold three if the first comes at once (0, 5
    // and 10) and two if it comes later (for example 1 and 6). More than three would mean that
    // failures are retried too fast.
    EXPECT_GE(ana.connections - before, 2);
    EXPECT_LE(ana.connections - before, 3);
}

TEST_F(Supervisor, TheLobbySaysWhenTheServerCannotBeReached) {
    Device& ana = AddDevice();
    ana.engine.LoadScene(UIView::SCENE_LOBBY);
    Frame();
    // The device has no room here, so the line is free for the server message, and it must be
    // emptied again when the network returns.
    ana.networkUp = false;
    Frames(0.2);
    EXPECT_EQ(ana.TextOf("textMessage"), truco::Translate::MsgFBNoServer());
    ana.networkUp = true;
    Frames(0.2);
    EXPECT_EQ(ana.TextOf("textMessage"), "");
}

// ----- Sign-in ---------------------------------------------------------------------------------

struct SignInEnd {
    const char* name;
    bool cancel;
    std::string (*message)();
};

class SignInEnds : public Supervisor, public ::testing::WithParamInterface<SignInEnd> {};

TEST_P(SignInEnds, LeaveThePlayerOnTheSignInSceneWithTheMessage) {
    Device& ana = AddDevice();
    // The outcome is prepared before the click, because the click is what starts the sign-in.
    if (GetParam().cancel) {
        ana.client.SignIn->Close();
    } else {
        ana.client.SignIn->FailNextSignIn("no network");
    }
    ana.Click("btnMultiplayer");
    Frame();
    EXPECT_EQ(ana.Scene(), UIView::SCENE_LOGIN);
    ASSERT_TRUE(FramesUntil([&] { return !ana.TextOf("textStatusUser").empty(); }));
    EXPECT_EQ(ana.TextOf("textStatusUser"), GetParam().message());
    EXPECT_FALSE(ana.Shown("PanelLoading"));
    // Back in StandBy, the command is not left pending after a failure or a cancel. The further
    // second below makes sure that no late answer still moves the player on or sets a user.
    EXPECT_EQ(ana.Db().LoginAnonymousCom.load(), StatusCom::StandBy);
    Frames(1);
    EXPECT_EQ(ana.Scene(), UIView::SCENE_LOGIN);
    EXPECT_FALSE(ana.Db().UserFB().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Lobby, SignInEnds,
    ::testing::Values(SignInEnd{"Failed", false, &truco::Translate::MsgFBLoginFail},
                      SignInEnd{"Cancelled", true, &truco::Translate::MsgFBLoginCancel}),
    [](const auto& param) { return std::string(param.param.name); });

// ----- Leaderboards ----------------------------------------------------------------------------

TEST_F(Supervisor, EveryVisitOfTheLeaderboardsReadsAllCopiesAgain) {
    Device& ana = AddDevice();
    SignInToLobby(ana);
    // Builds a stored copy with just an id, a name and a number of wins; the other fields keep
    // their defaults.
    auto copy = [](int id, int wins) {
        truco::UserFirebase user;
        user.id = id;
        user.name = "P" + std::to_string(id);
        user.winSingle = wins;
        return user.ToJson();
    };
    network.Write(std::string(truco::FirebasePaths::NODE_USERS) + "/101", copy(101, 3));
    network.Write(std::string(truco::FirebasePaths::NODE_USERS) + "/102", copy(102, 5));
    ana.engine.LoadScene(UIView::SCENE_LEADERBOARDS);
    Frames(0.5);
    // The two copies written above are the whole list: signing in did not add one for Ana.
    EXPECT_EQ(ana.View().LeaderboardUsers().size(), 2u);

    // Leaving for the menu makes the next load a new visit. The third copy is written in between,
    // so a list kept from the first visit would still have two entries.
    ana.engine.LoadScene(UIView::SCENE_MAIN_MENU);
    Frames(0.2);
    network.Write(std::string(truco::FirebasePaths::NODE_USERS) + "/103", copy(103, 1));
    ana.engine.LoadScene(UIView::SCENE_LEADERBOARDS);
    Frames(0.5);
    EXPECT_EQ(ana.View().LeaderboardUsers().size(), 3u);
}

}  // namespace

namespace {

using online_devices::Device;
using online_devices::OnlineTest;
using truco::Room;
using truco::UIView;

// ----- A bad network ---------------------------------------------------------------------------

truco::DbFaultPlan BadNetwork(std::uint64_t seed) {
    truco::DbFaultPlan plan;
    plan.seed = seed;
    plan.maxLatency = 0.4;
    plan.lossBefore = 0.1;
    plan.lossAfter = 0.1;
    plan.duplicate = 0.2;
    plan.holdBack = 0.1;
    return plan;
}

class RoomsUnderFaults : public OnlineTest, public ::testing::WithParamInterface<std::uint64_t> {
  protected:
    // GoogleTest sets the parameter before it constructs the fixture, so GetParam can already be
    // used here to hand the fault plan to the base class.
    RoomsUnderFaults() : OnlineTest(BadNetwork(GetParam())) {}
};

// Four players meet in a public room over a network that loses, repeats and holds back
// messages; a joiner whose join got lost tries again, as a player would. Whatever arrives: no
// device pays twice, a device that paid is at the match, and once the rooms are gone every
// device still in the lobby is back to browsing.
TEST_P(RoomsUnderFaults, NoDeviceIsChargedTwiceOrWithoutAMatch) {
    StoreProfile(5);
    Device& ana = AddDevice();
    std::vector<Device*> all{&ana};
    for (const char* name : {"Bia", "Caio", "Duda"}) {
        all.push_back(&AddDevice(Person(name, 4)));
    }
    for (Device* device : all) {
        device->engine.LoadScene(UIView::SCENE_LOBBY);
    }
    Frame();
    std::string name;
    // A creation may be lost, so it is tried up to 20 times, one second apart. A name is accepted
    // only when the device both has a room and counts it as created.
    for (int attempt = 0; attempt < 20 && name.empty(); ++attempt) {
        ana.Db().CreatePublicRoom(truco::DataUser::Load());
        Frames(1);
        if (const auto room = ana.Db().Room(); room && ana.Db().CreatedRoom) {
            name = room->Name;
        }
    }
    ASSERT_FALSE(name.empty());

    // Read after the creation attempts, so the limit of one coin below covers what is paid from
    // here on.
    const int fileCoins = truco::DataUser::Load().CoinsBlue();
    for (int frame = 0; frame < 60 * 40; ++frame) {
        // Joiners try again every 150 frames, and only while they are in the lobby without a room.
        // A join that did arrive is therefore not repeated by the test; repeats come from the
        // network.
        if (frame % 150 == 0) {
            for (std::size_t d = 1; d < all.size(); ++d) {
                Device& joiner = *all[d];
                if (joiner.Scene() == UIView::SCENE_LOBBY && !joiner.Db().CreatedRoom) {
                    joiner.Db().JoinPublicRoom(name, *joiner.profile);
                }
            }
        }
        Frame();
        const int paid = fileCoins - truco::DataUser::Load().CoinsBlue();
        ASSERT_LE(paid, 1);
        if (paid == 1) {
            // Checked after every frame, so the payment and the move to the match scene have to
            // fall on the same frame. A device that paid first and moved later would fail here.
            ASSERT_EQ(ana.Scene(), UIView::SCENE_GAME_MULT);
        }
        for (std::size_t d = 1; d < all.size(); ++d) {
            ASSERT_LE(all[d]->saves, 1) << "device " << d;
            if (all[d]->saves == 1) {
                ASSERT_EQ(all[d]->Scene(), UIView::SCENE_GAME_MULT) << "device " << d;
                ASSERT_EQ(all[d]->profile->CoinsBlue(), 3) << "device " << d;
            }
        }
    }
    // Not every device has to reach the match on such a network. Those that did must hold a room
    // with all four players.
    for (Device* device : all) {
        if (device->Scene() == UIView::SCENE_GAME_MULT) {
            ASSERT_TRUE(device->View().RoomMultiplayer.has_value());
            EXPECT_EQ(device->View().RoomMultiplayer->PlayerCount(), 4);
        }
    }
}

TEST_P(RoomsUnderFaults, DevicesWhoseRoomVanishedGoBackToBrowsing) {
    StoreProfile(5);
    Device& ana = AddDevice();
    Device& bia = AddDevice(Person("Bia", 4));
    for (Device* device : {&ana, &bia}) {
        device->engine.LoadScene(UIView::SCENE_LOBBY);
    }
    Frame();
    // A creation whose answer got lost leaves the room behind: the next try takes a new name.
    std::string name;
    // The name changes with the attempt (mesa0, mesa1 and so on), and the last one tried is the
    // one Bia joins.
    for (int attempt = 0; attempt < 20 && !ana.Db().CreatedRoom; ++attempt) {
        name = "mesa" + std::to_string(attempt);
        ana.Db().CreateRoom(Room(name, "segredo", Room::TYPE_PRIVATE, truco::DataUser::Load()), 3);
        Frames(1);
    }
    ASSERT_TRUE(ana.Db().CreatedRoom);
    for (int attempt = 0; attempt < 20 && !bia.Db().CreatedRoom; ++attempt) {
        bia.Db().JoinPrivateRoom(name, "segredo", *bia.profile);
        Frames(1);
    }
    ASSERT_TRUE(bia.Db().CreatedRoom);
    ASSERT_TRUE(ana.Shown("PanelMultiplayerPlayers"));

    // Removes all private rooms at once, including those left behind by creations whose answer was
    // lost.
    network.Remove(truco::FirebasePaths::TypeNode(Room::TYPE_PRIVATE));
    Frames(20);
    for (Device* device : {&ana, &bia}) {
        EXPECT_EQ(device->Scene(), UIView::SCENE_LOBBY);
        EXPECT_FALSE(device->Db().CreatedRoom);
        EXPECT_TRUE(device->Shown("PanelMultiplayerRooms"));
        EXPECT_FALSE(device->Shown("PanelBtn"));
    }
    // Two players do not fill a room, so neither device may have been charged before it vanished.
    EXPECT_EQ(bia.saves, 0);
    EXPECT_EQ(truco::DataUser::Load().CoinsBlue(), 5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoomsUnderFaults, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
