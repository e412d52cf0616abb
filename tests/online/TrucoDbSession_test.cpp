/*
 * Runs whole game sessions through the HTTP clients against a truco-db server that the fixture
 * starts. Device() builds a session, signs it in and keeps it together with its clients; Settle()
 * waits until no session has a request under way. The tests press a button, settle and then read
 * the session's state, so a check placed before Settle() could still see the old state. Retry is
 * kept for results that a single settle does not guarantee.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/FirebaseGame.h"
#include "online/MatchTable.h"
#include "online/OnlineNetwork.h"
#include "online/RoomPassword.h"
#include "online/UtcDateText.h"
#include "platform/database/HttpRealtimeDatabase.h"
#include "platform/signin/HttpSignInService.h"
#include "support/TrucoDbServer.h"
#include "text/Translate.h"

namespace truco {
namespace {

using online_test::Eventually;
using online_test::OnlineNetwork;
using online_test::Person;
using online_test::Retry;

// Devices of the game on a real truco-db on loopback, each signed in as a user of its own.
class OnTrucoDb : public ::testing::Test {
  protected:
    // Sessions go first because they use the clients, then the databases, which use the sign-in
    // services, and those last. The server is still running throughout, as it is destroyed with
    // the fixture's members.
    void TearDown() override {
        devices.clear();
        for (auto& database : databases)
            database->Close();
        for (auto& signIn : signIns)
            signIn->Close();
    }

    // The reference stays valid when more devices are added or the list is sorted, since the
    // vector moves only the owning pointers and not the sessions.
    FirebaseGame& Device() {
        // Each device gets a sign-in service of its own, which its database client shares, so no
        // two devices act as the same user.
        auto signIn = std::make_shared<HttpSignInService>(server.BaseUrl());
        auto database = std::make_shared<HttpRealtimeDatabase>(server.BaseUrl(), signIn);
        signIns.push_back(signIn);
        databases.push_back(database);
        devices.push_back(std::make_unique<FirebaseGame>(
            [signIn, database](const std::string&) {
                return std::optional<OnlinePlatform>(OnlinePlatform{database, signIn});
            },
            OnlineNetwork::TestSettings()));
        auto& device = *devices.back();
        device.InitializeFB();
        EXPECT_TRUE(device.Started);
        device.LoginAnonymous();
        // The wait ends on success and on failure alike; the check after it tells which of them it
        // was.
        EXPECT_TRUE(Eventually([&] { return device.LoginAnonymousCom != StatusCom::Processing; }));
        EXPECT_TRUE(device.CheckLoginAnonymous().value_or(LoginCheck{}).Ok);
        return device;
    }

    // Until every device has taken the answers of its requests.
    void Settle() {
        ASSERT_TRUE(Eventually([&] {
            for (const auto& device : devices) {
                if (device->RequestsUnderWay() != 0)
                    return false;
            }
            return true;
        }));
    }

    // Declared first and therefore destroyed last, after the clients that talk to it.
    TrucoDbServer server;
    std::vector<std::shared_ptr<HttpSignInService>> signIns;
    std::vector<std::shared_ptr<HttpRealtimeDatabase>> databases;
    std::vector<std::unique_ptr<FirebaseGame>> devices;
};

TEST_F(OnTrucoDb, APrivateRoomIsCreatedListedJoinedLeftAndRemoved) {
    auto& creator = Device();
    auto& joiner = Device();
    const User ana = Person("Ana");
    const User bia = Person("Bia");

    creator.CreateRoom(Room("mesa", "Segredo", Room::TYPE_PRIVATE, ana), 3);
    Settle();
    ASSERT_TRUE(creator.CreatedRoom);
    // The room holds the password in a form that has to be verified, so it is not compared as
    // plain text.
    EXPECT_TRUE(RoomPassword::Verify(creator.Room()->Password, "Segredo"));

    joiner.UpdateAvailableRooms();
    Settle();
    ASSERT_EQ(joiner.AvailableRoomsCom, StatusCom::Success);
    const auto offered = joiner.AllRooms();
    ASSERT_TRUE(offered.has_value());
    // Exactly one room can be expected because each test has a fixture, and so a server, of its
    // own.
    ASSERT_EQ(offered->size(), 1u);
    EXPECT_EQ(offered->front().Name, "mesa");

    // Differs from the real password only in the case of its first letter, and must be refused.
    // The refusal leaves the device free to try again.
    joiner.JoinPrivateRoom("mesa", "segredo", bia);
    Settle();
    EXPECT_EQ(joiner.Message(), Translate::MsgFBFailPassword());
    joiner.JoinPrivateRoom("mesa", "Segredo", bia);
    Settle();
    ASSERT_TRUE(joiner.CreatedRoom);
    EXPECT_TRUE(joiner.JoinPrivate);
    // The creator sits on seat 0, so the first to join gets seat 1.
    EXPECT_EQ(joiner.MyPosition, 1);

    // The creator's copy of the room is refreshed by this request, so it must come before the
    // player list is compared.
    creator.UpdateStatusRoom();
    Settle();
    ASSERT_TRUE(creator.Room().has_value());
    EXPECT_EQ(creator.Room()->Players, (std::vector<std::string>{"Ana", "Bia"}));

    joiner.GiveUp();
    Settle();
    EXPECT_FALSE(joiner.CreatedRoom);
    creator.UpdateStatusRoom();
    Settle();
    EXPECT_EQ(creator.Room()->Players, std::vector<std::string>{"Ana"});

    creator.GiveUp();
    Settle();
    EXPECT_FALSE(creator.CreatedRoom);
    // The removal expects no answer: the list shows it once it has reached the server.
    EXPECT_TRUE(Retry([&] { Settle(); }, [&] { joiner.UpdateAvailableRooms(); },
                      [&] {
                          // An empty list reads as no value at all; the Success status is what
                          // tells it from a list that could not be read.
                          return joiner.AvailableRoomsCom == StatusCom::Success &&
                                 !joiner.AllRooms().has_value();
                      }));
}

TEST_F(OnTrucoDb, ProfilesWithAWinAreCopiedAndReadBack) {
    auto& winnerDevice = Device();
    auto& reader = Device();
    User winner = Person("Ana");
    winner.AddWinSingle();
    winnerDevice.SendUserData(winner);
    // Bia has no win, so her profile must not appear among the copies; that is why exactly one is
    // expected below.
    reader.SendUserData(Person("Bia"));
    ASSERT_TRUE(Retry([&] { Settle(); }, [&] { reader.ReceiveUsersData(); },
                      [&] {
                          const auto users = reader.UsersData();
                          return reader.ReceiveUsersDataCom == StatusCom::Success && users &&
                                 !users->empty();
                      }));
    const auto users = reader.UsersData();
    ASSERT_EQ(users->size(), 1u);
    UserFirebase expected(winner);
    // Made a moment apart: the time of the copy is checked by its format only.
    EXPECT_TRUE(UtcDateText::Parse(users->front().lastLogin).has_value());
    // Taking over the time that was read lets the comparison of whole profiles cover all the other
    // fields.
    expected.lastLogin = users->front().lastLogin;
    EXPECT_EQ(users->front(), expected);
}

TEST_F(OnTrucoDb, FourSessionsFillARoomAndPlayAHand) {
    std::vector<User> users{Person("Ana"), Person("Bia"), Person("Caio"), Person("Duda")};
    for (int seat = 0; seat < 4; ++seat)
        Device();
    devices[0]->CreatePublicRoom(users[0]);
    Settle();
    ASSERT_TRUE(devices[0]->CreatedRoom);
    const Room created = *devices[0]->Room();
    // All three press join at once.
    for (int seat = 1; seat < 4; ++seat)
        devices[static_cast<std::size_t>(seat)]->JoinPublicRoom(
            created.Name, users[static_cast<std::size_t>(seat)]);
    Settle();
    // One press per player has to be enough here: the three joins compete for the same record, yet
    // each must be seated without pressing again.
    for (int seat = 1; seat < 4; ++seat)
        ASSERT_TRUE(devices[static_cast<std::size_t>(seat)]->CreatedRoom) << seat;
    auto settle = [&] { Settle(); };
    for (auto& device : devices) {
        ASSERT_TRUE(Retry(
            settle, [&] { device->UpdateStatusRoom(); },
            [&] { return device->Room() && device->Room()->PlayerCount() == 4; }));
    }
    const Room full = *devices[0]->Room();
    EXPECT_EQ(full.Status, Room::STATUS_READY);
    std::sort(devices.begin(), devices.end(),
              [](const auto& a, const auto& b) { return a->MyPosition < b->MyPosition; });
    // The order in which the joins landed decides the seats, so the devices were sorted; after
    // this check the index of a device is its seat, which the hand depends on.
    for (int seat = 0; seat < 4; ++seat)
        ASSERT_EQ(devices[static_cast<std::size_t>(seat)]->MyPosition, seat);
    online_test::PlayOneHand(settle, devices, full);

    // All four remove the same room, so the later removals may meet a node that is already gone.
    for (auto& device : devices)
        device->DeleteRoom(full);
    EXPECT_TRUE(Retry(
        settle, [&] { devices[0]->UpdateAvailableRooms(); },
        [&] {
            return devices[0]->AvailableRoomsCom == StatusCom::Success &&
                   !devices[0]->AllRooms().has_value();
        }));
}

}  // namespace
}  // namespace truco
