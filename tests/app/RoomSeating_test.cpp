#include <gtest/gtest.h>

#include <string>

#include "app/RoomSeating.h"
#include "model/Random.h"
#include "online/FirebasePaths.h"
#include "online/OnlineNetwork.h"

namespace truco {
namespace {

using online_test::OnlineNetwork;
using online_test::Person;

class Seating : public ::testing::Test {
  protected:
    Seating() { Random::Seed(3); }

    // Asks once a step until seated, at most steps times; how many it took.
    int AskUntilSeated(RoomSeating& seating, int steps) {
        for (int step = 1; step <= steps; ++step) {
            seating.Ask();
            net.Settle();
            if (seating.Seated()) {
                return step;
            }
        }
        return -1;
    }
    void StorePublicRoom(const std::string& name, int players) {
        Room room(name, Room::PUBLIC_PASSWORD, Room::TYPE_PUBLIC, Person("P0"));
        for (int p = 1; p < players; ++p) {
            room.AddPlayer("P" + std::to_string(p), "Basico", 100 + p);
        }
        net.Write(FirebasePaths::InfoRoom(Room::TYPE_PUBLIC, name), room.ToJson());
    }

    OnlineNetwork net;
};

TEST_F(Seating, APublicSeatIsTakenInTheRoomWithTheMostPlayers) {
    StorePublicRoom("11111", 1);
    StorePublicRoom("22222", 3);
    StorePublicRoom("33333", 2);
    auto session = net.Device();
    RoomSeating seating(*session, {}, Person("Ana"));
    EXPECT_GT(AskUntilSeated(seating, 10), 0);
    EXPECT_EQ(session->Room()->Name, "22222");
    EXPECT_EQ(net.RoomAt(Room::TYPE_PUBLIC, "22222")->PlayerCount(), 4);
}

// With no public room open, the device looks a few times before it opens its own, so that
// devices started together end up in one room: the second one finds the first one's room.
TEST_F(Seating, APublicRoomIsOpenedOnlyAfterLooksFindNone) {
    auto first = net.Device();
    RoomSeating opener(*first, {}, Person("Ana"));
    opener.Ask();
    net.Settle();
    opener.Ask();
    net.Settle();
    EXPECT_FALSE(opener.Seated()) << "two looks find nothing yet";
    const int steps = AskUntilSeated(opener, 20);
    EXPECT_GT(steps, 0);
    const std::string opened = first->Room()->Name;
    auto second = net.Device();
    RoomSeating joiner(*second, {}, Person("Bia"));
    EXPECT_GT(AskUntilSeated(joiner, 10), 0);
    EXPECT_EQ(second->Room()->Name, opened);
    EXPECT_EQ(net.RoomAt(Room::TYPE_PUBLIC, opened)->PlayerCount(), 2);
}

// A private room named on the command line is the room a person finds by typing the same name
// in the lobby, whatever its capitals.
TEST_F(Seating, APrivateRoomIsNamedAsTheLobbyNamesIt) {
    auto creator = net.Device();
    RoomSeating create(*creator, {"Mesa", "segredo", true}, Person("Ana"));
    EXPECT_EQ(AskUntilSeated(create, 5), 1);
    EXPECT_TRUE(net.RoomAt(Room::TYPE_PRIVATE, "mesa").has_value());
    auto joiner = net.Device();
    RoomSeating wrong(*joiner, {"MESA", "outra", false}, Person("Bia"));
    EXPECT_EQ(AskUntilSeated(wrong, 3), -1) << "the password is checked";
    RoomSeating join(*joiner, {"MESA", "segredo", false}, Person("Bia"));
    EXPECT_EQ(AskUntilSeated(join, 5), 1);
    EXPECT_EQ(net.RoomAt(Room::TYPE_PRIVATE, "mesa")->PlayerCount(), 2);
}

}  // namespace
}  // namespace truco
