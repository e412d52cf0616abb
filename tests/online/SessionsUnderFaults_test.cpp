/*
 * Plays several sessions against one simulated network that delays, loses, repeats and holds back
 * requests, and checks that the stored room and the sessions still agree on who sits where.
 * Helpers repeat a button press until the session reports the wanted state, with the network
 * settling in between. The tests build on them in rounds: one network per seed, a room created by
 * device 0, joins pressed together, then a comparison of the stored record with what the devices
 * hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "online/FirebaseGame.h"
#include "online/MatchTable.h"
#include "online/OnlineNetwork.h"
#include "text/Translate.h"

namespace truco {
namespace {

using online_test::OnlineNetwork;
using online_test::Person;
using online_test::Retry;

// The seed is the only part that differs between rounds, so a failure message naming it is enough
// to repeat that round. The longest latency plus the hold-back, 0.3 + 0.5 = 0.8, still stays under
// the timeout of 2.
DbFaultPlan BadNetwork(std::uint64_t seed) {
    DbFaultPlan plan;
    plan.seed = seed;
    plan.minLatency = 0.01;
    plan.maxLatency = 0.3;
    plan.lossBefore = 0.1;
    plan.lossAfter = 0.1;
    plan.duplicate = 0.2;
    plan.holdBack = 0.2;
    plan.holdBackDelay = 0.5;
    plan.timeout = 2;
    return plan;
}

// A lobby player: he presses join again while the device is not in the room, as long as the
// room is there and not full.
bool JoinUntilSeated(OnlineNetwork& net, FirebaseGame& device, const std::string& type,
                     const std::string& name, const User& user) {
    // CreatedRoom is set for a device that joined as well as for the creator, so it serves here as
    // the sign of being seated.
    return Retry([&] { net.Settle(); },
                 [&] {
                     // An earlier answer may have seated the device since the last press; without
                     // this check it would ask for a second join.
                     if (device.CreatedRoom)
                         return;
                     if (type == Room::TYPE_PUBLIC)
                         device.JoinPublicRoom(name, user);
                     else
                         device.JoinPrivateRoom(name, "Chave", user);
                 },
                 [&] { return device.CreatedRoom.load(); });
}

// Returns a session that holds a room. The private room has the fixed name "sala" and password
// "Chave", which JoinUntilSeated relies on; callers read the name from the session's room.
std::unique_ptr<FirebaseGame> CreateUntilHeld(OnlineNetwork& net, const std::string& type,
                                              const User& user) {
    auto device = net.Device();
    const bool created = Retry([&] { net.Settle(); },
                               [&] {
                                   // The answer to the previous press may have come in while the
                                   // network settled, and then a further creation must not be
                                   // sent.
                                   if (device->CreatedRoom)
                                       return;
                                   // A creation whose answer was lost may have stored the
                                   // room: as the message says, the creator joins it then.
                                   const bool exists =
                                       device->Message() == "sala" + Translate::MsgFBExistRoom();
                                   // Only the private room has a fixed name that a repeated press
                                   // can find taken, so only that branch turns from creating to
                                   // joining.
                                   if (type == Room::TYPE_PUBLIC)
                                       device->CreatePublicRoom(user);
                                   else if (exists)
                                       device->JoinPrivateRoom("sala", "Chave", user);
                                   else
                                       device->CreateRoom(Room("sala", "Chave", type, user), 3);
                               },
                               [&] { return device->CreatedRoom.load(); });
    // A fatal assertion cannot be used in a function that returns a value, so this one only
    // records the failure.
    EXPECT_TRUE(created);
    return device;
}

// Every device holds its own seat, and the record lists exactly the seated players.
void ExpectEverySeatKept(OnlineNetwork& net, const Room& held,
                         const std::vector<FirebaseGame*>& devices, const std::vector<User>& users,
                         std::uint64_t seed) {
    // The stored record is the reference here, not the copy of some device, since a device's copy
    // may be out of date.
    const auto room = net.RoomAt(held.Type, held.Name);
    ASSERT_TRUE(room.has_value()) << "seed " << seed;
    ASSERT_EQ(room->PlayerCount(), static_cast<int>(users.size())) << "seed " << seed;
    std::set<int> seats;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // A single refresh can be lost on this network, so each device asks again until its copy
        // counts as many players as the record.
        ASSERT_TRUE(Retry([&] { net.Settle(); }, [&] { devices[i]->UpdateStatusRoom(); },
                          [&] {
                              const auto seen = devices[i]->Room();
                              return seen && seen->PlayerCount() == room->PlayerCount();
                          }))
            << "seed " << seed << " player " << i;
        // The seat is looked up by user id because the order in which the joins landed decides it:
        // the third user in the list may well hold seat 1.
        const auto seat = room->SeatOf(users[i].Id());
        ASSERT_TRUE(seat.has_value()) << "seed " << seed << " player " << i;
        EXPECT_EQ(devices[i]->MyPosition, *seat) << "seed " << seed << " player " << i;
        seats.insert(*seat);
    }

    // The set drops duplicates, so two devices on one seat show up as a smaller size: seats 0, 1
    // and 1 give 2 for three devices.
    EXPECT_EQ(seats.size(), devices.size()) << "seed " << seed;
    EXPECT_EQ(room->Status, users.size() == 4 ? Room::STATUS_READY : Room::STATUS_WAITING)
        << "seed " << seed;
}

// The pointers do not own the sessions and are valid only while the given vector keeps them.
std::vector<FirebaseGame*> All(const std::vector<std::unique_ptr<FirebaseGame>>& devices) {
    std::vector<FirebaseGame*> all;
    for (const auto& device : devices)
        all.push_back(device.get());
    return all;
}

TEST(JoiningAtOnce, EveryPlayerGetsASeatOfHisOwn) {
    struct Case {
        const char* type;
        int joiners;
    };
    // With two joiners the room ends at three players and must still be waiting; with three it
    // reaches four and must be ready.
    const Case cases[] = {{"Public", 2}, {"Public", 3}, {"Private", 2}, {"Private", 3}};
    for (const auto& c : cases) {
        for (std::uint64_t seed = 1; seed <= 25; ++seed) {
            // A fresh network for each seed starts with no rooms from the round before. It is
            // declared ahead of the devices so that it outlives them.
            OnlineNetwork net(BadNetwork(seed));
            std::vector<User> users{Person("Ana")};
            std::vector<std::unique_ptr<FirebaseGame>> devices;
            devices.push_back(CreateUntilHeld(net, c.type, users[0]));
            const Room held = *devices[0]->Room();
            for (int j = 0; j < c.joiners; ++j) {
                users.push_back(Person("P" + std::to_string(j)));
                devices.push_back(net.Device());
            }
            // All presses first, then the network: the joins race each other.
            for (int j = 1; j <= c.joiners; ++j) {
                // Index 0 is the creator in both lists, so joiner j is devices[j] and users[j] for
                // j from 1.
                if (held.Type == Room::TYPE_PUBLIC)
                    devices[j]->JoinPublicRoom(held.Name, users[j]);
                else
                    devices[j]->JoinPrivateRoom(held.Name, "Chave", users[j]);
            }
            net.Settle();
            // Joins that failed in the race are pressed again one by one; for a device already
            // seated the press does nothing.
            for (int j = 1; j <= c.joiners; ++j)
                ASSERT_TRUE(JoinUntilSeated(net, *devices[j], held.Type, held.Name, users[j]))
                    << c.type << " seed " << seed << " joiner " << j;
            ExpectEverySeatKept(net, held, All(devices), users, seed);
        }
    }
}

TEST(JoiningAtOnce, ALeaveDoesNotUndoAJoinMadeMeanwhile) {
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        OnlineNetwork net(BadNetwork(seed));
        std::vector<User> users{Person("Ana"), Person("Bia"), Person("Caio")};
        std::vector<std::unique_ptr<FirebaseGame>> devices;
        devices.push_back(CreateUntilHeld(net, Room::TYPE_PUBLIC, users[0]));
        const Room held = *devices[0]->Room();
        devices.push_back(net.Device());
        ASSERT_TRUE(JoinUntilSeated(net, *devices[1], held.Type, held.Name, users[1]));
        devices.push_back(net.Device());
        // Bia leaves while Caio joins.
        devices[1]->GiveUp();
        // Leaving and joining both change the same room record, so a leave written from an old
        // copy would wipe out the seat just taken.
        devices[2]->JoinPublicRoom(held.Name, users[2]);
        net.Settle();
        // The leave itself may be lost, so it is pressed again, but only while the device still
        // holds the room.
        ASSERT_TRUE(Retry([&] { net.Settle(); },
                          [&] {
                              if (devices[1]->CreatedRoom)
                                  devices[1]->GiveUp();
                          },
                          [&] { return !devices[1]->CreatedRoom; }));
        ASSERT_TRUE(JoinUntilSeated(net, *devices[2], held.Type, held.Name, users[2]));
        // The player count of two proves that Bia is gone, and the seat lookup proves that Caio
        // stayed.
        ExpectEverySeatKept(net, held, {devices[0].get(), devices[2].get()}, {users[0], users[2]},
                            seed);
    }
}

// Four sessions on a bad network: create, list, join, fill, play one hand, leave and delete.
TEST(FourSessions, CreateListJoinFillPlayLeaveAndDelete) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        OnlineNetwork net(BadNetwork(seed));
        auto settle = [&] { net.Settle(); };
        std::vector<User> users{Person("Ana"), Person("Bia"), Person("Caio"), Person("Duda")};
        std::vector<std::unique_ptr<FirebaseGame>> devices;
        devices.push_back(CreateUntilHeld(net, Room::TYPE_PUBLIC, users[0]));
        const Room held = *devices[0]->Room();
        for (int j = 1; j < 4; ++j) {
            devices.push_back(net.Device());
            auto& device = *devices.back();
            ASSERT_TRUE(Retry(
                settle,
                [&] {
                    // Without this reset, a Success left by an earlier press could satisfy the
                    // condition before the new answer is in.
                    device.AvailableRoomsCom = StatusCom::StandBy;
                    device.UpdateAvailableRooms();
                },
                [&] {
                    const auto rooms = device.AllRooms();
                    return device.AvailableRoomsCom == StatusCom::Success && rooms &&
                           std::any_of(rooms->begin(), rooms->end(),
                                       [&](const Room& r) { return r.Name == held.Name; });
                }))
                << "seed " << seed;
        }
        for (int j = 1; j < 4; ++j)
            devices[j]->JoinPublicRoom(held.Name, users[j]);
        settle();
        for (int j = 1; j < 4; ++j)
            ASSERT_TRUE(JoinUntilSeated(net, *devices[j], held.Type, held.Name, users[j]));
        ExpectEverySeatKept(net, held, All(devices), users, seed);
        for (auto& device : devices)
            ASSERT_EQ(device->Room()->PlayerCount(), 4);
        // A full room is no longer offered.
        devices[0]->UpdateAvailableRooms();
        settle();
        const auto offered = devices[0]->AllRooms();
        // The refresh is sent only once and may fail here, so the names are checked only when a
        // list did arrive.
        if (devices[0]->AvailableRoomsCom == StatusCom::Success && offered) {
            for (const auto& room : *offered)
                EXPECT_NE(room.Name, held.Name);
        }

        // Seats in device order, as the hand's exchange needs them.
        std::sort(devices.begin(), devices.end(),
                  [](const auto& a, const auto& b) { return a->MyPosition < b->MyPosition; });
        // This copy outlives the sessions' own rooms and is used below to remove the room after
        // device 0 has let go of it.
        const Room full = *devices[0]->Room();
        online_test::PlayOneHand(settle, devices, full);
        // A fatal failure inside PlayOneHand ends only that function, so the test has to stop
        // itself here.
        if (::testing::Test::HasFatalFailure())
            return;

        // The player of seat 3 leaves the match; the others then remove the room.
        devices[3]->GetOutRoomInGame();
        // Checked before the network settles: the session drops its room at once, without waiting
        // for an answer.
        EXPECT_FALSE(devices[3]->Room().has_value());
        settle();
        ASSERT_TRUE(Retry(
            settle, [&] { devices[0]->CheckRoomInGame(); },
            [&] {
                const auto room = devices[0]->Room();
                return room && room->PlayerCount() == 3;
            }))
            << "seed " << seed;
        devices[0]->DeleteRoom(*devices[0]->Room());
        EXPECT_FALSE(devices[0]->CreatedRoom);
        // One removal may be lost, so a second device repeats it until the node is gone from the
        // stored tree itself.
        ASSERT_TRUE(Retry(
            settle, [&] { devices[1]->DeleteRoom(full); },
            [&] { return !net.Read(FirebasePaths::RoomNode(full.Type, full.Name)).Exists(); }))
            << "seed " << seed;
    }
}

}  // namespace
}  // namespace truco
