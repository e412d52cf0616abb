/*
 * Checks the lobby side of a session: creating, joining, leaving, listing and cleaning rooms, the
 * leaderboard copies, and signing in. The Lobby fixture supplies a network and five users, and its
 * two helpers return a creator whose room is already stored. A device learns of changes made by
 * others only when it reads the room again, so the tests call UpdateStatusRoom or
 * UpdateAvailableRooms and then Settle. Room ages are measured against GameClock, which the tests
 * set or advance. The sign-in and connection tests build a session directly, with a platform that
 * they control.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "model/Random.h"
#include "online/FirebaseGame.h"
#include "online/OnlineNetwork.h"
#include "online/RoomPassword.h"
#include "online/UtcDateText.h"
#include "text/Translate.h"

namespace truco {
namespace {

using namespace std::chrono;
using online_test::OnlineNetwork;
using online_test::Person;

// Holds the network and the players shared by the lobby tests. Each test makes its devices as
// locals, which are destroyed before the fixture's network.
class Lobby : public ::testing::Test {
  protected:
    // A private room "mesa" with password "Segredo", made by Ana.
    std::unique_ptr<FirebaseGame> CreatePrivate(const std::string& name = "mesa",
                                                const std::string& password = "Segredo") {
        auto creator = net.Device();
        creator->CreateRoom(Room(name, password, Room::TYPE_PRIVATE, ana), 3);
        net.Settle();
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and can't be
        // used in a function that returns the creator.
        EXPECT_TRUE(creator->CreatedRoom);
        return creator;
    }

    // Creates a public room for Ana and settles, so the caller can read its drawn name from Room()
    // at once.
    std::unique_ptr<FirebaseGame> CreatePublic() {
        auto creator = net.Device();
        creator->CreatePublicRoom(ana);
        net.Settle();
        EXPECT_TRUE(creator->CreatedRoom);
        return creator;
    }

    OnlineNetwork net;
    User ana = Person("Ana");
    User bia = Person("Bia");
    User caio = Person("Caio");
    User duda = Person("Duda");
    User eva = Person("Eva");
};

TEST_F(Lobby, APublicRoomIsCreatedUnderAFreshRandomName) {
    auto creator = CreatePublic();
    const auto room = creator->Room();
    ASSERT_TRUE(room.has_value());
    // A name that doesn't start with a number makes stoi throw, which fails the test as well. The
    // upper bound is exclusive, so 99998 is the largest name allowed.
    const int name = std::stoi(room->Name);
    EXPECT_GE(name, 10000);
    EXPECT_LT(name, 99999);
    // The creator of a public room counts as joined to it, unlike the creator of a private room,
    // for whom both join flags stay false.
    EXPECT_TRUE(creator->JoinPublic);
    EXPECT_FALSE(creator->JoinPrivate);
    EXPECT_EQ(creator->MyPosition, 0);
    EXPECT_EQ(creator->SpentByUser, 1);
    // The device's own copy and the stored record must be equal as a whole, not only in name.
    EXPECT_EQ(net.RoomAt(Room::TYPE_PUBLIC, room->Name), room);
    EXPECT_EQ(room->Status, Room::STATUS_WAITING);
    // The date is taken from the game clock, which hasn't been advanced in this test.
    EXPECT_EQ(room->CurrentDate, "12/31/2026 23:50:00");
}

TEST_F(Lobby, APublicRoomNameAlreadyTakenIsDrawnAgain) {
    // Every name but one is taken: the creator must end in the free one and overwrite nothing.
    Random::Seed(7);
    // Draws once to learn which name the seed gives first. The same seed is then set again so that
    // the creator's first draw hits this name, which is taken by then. A further use of Random
    // between the second seed and the creation would break this.
    const int first =
        Random::Range(FirebaseGeneral::PUBLIC_NAME_MIN, FirebaseGeneral::PUBLIC_NAME_MAX_EXCLUSIVE);
    Random::Seed(7);
    const std::string taken =
        R"({"Name":"taken","Status":"Ready","Players":["X"],"AvatarPlayers":["a"],"IdPlayers":[1]})";
    net.Write(FirebasePaths::InfoRoom(Room::TYPE_PUBLIC, std::to_string(first)), taken);
    auto creator = CreatePublic();
    const auto room = creator->Room();
    ASSERT_TRUE(room.has_value());
    EXPECT_NE(room->Name, std::to_string(first));
    // Both sides are compared as compact JSON: parsing and dumping the literal gives the key order
    // and spacing of the library, so only a change in content can fail here.
    EXPECT_EQ(net.Read(FirebasePaths::InfoRoom(Room::TYPE_PUBLIC, std::to_string(first)))
                  .GetRawJsonValue(),
              nlohmann::json::parse(taken).dump());
    EXPECT_TRUE(net.RoomAt(Room::TYPE_PUBLIC, room->Name).has_value());
}

TEST_F(Lobby, APrivatePasswordIsStoredOnlyAsASaltedHash) {
    auto creator = CreatePrivate();
    const auto stored = net.RoomAt(Room::TYPE_PRIVATE, "mesa");
    ASSERT_TRUE(stored.has_value());
    // The plain password must not appear even as part of the stored text, yet Verify has to accept
    // it against that text.
    EXPECT_EQ(stored->Password.find("Segredo"), std::string::npos);
    EXPECT_TRUE(RoomPassword::Verify(stored->Password, "Segredo"));
    // The amount is the second argument of CreateRoom, 3 in the helper.
    EXPECT_EQ(creator->SpentByUser, 3);
    EXPECT_FALSE(creator->JoinPublic);
    EXPECT_FALSE(creator->JoinPrivate);
}

TEST_F(Lobby, AnExistingPrivateNameIsRefusedAndNothingIsWritten) {
    auto first = CreatePrivate();
    // The whole record is kept for comparison, so a changed password, player or date would be
    // noticed too.
    const auto before = net.RoomAt(Room::TYPE_PRIVATE, "mesa");
    auto second = net.Device();
    second->CreateRoom(Room("mesa", "outra", Room::TYPE_PRIVATE, bia), 3);
    net.Settle();
    EXPECT_FALSE(second->CreatedRoom);
    EXPECT_EQ(second->Message(), "mesa" + Translate::MsgFBExistRoom());
    EXPECT_EQ(net.RoomAt(Room::TYPE_PRIVATE, "mesa"), before);
}

TEST_F(Lobby, JoiningAPrivateRoom) {
    struct Case {
        const char* name;
        const char* password;
        std::string message;
        bool joined;
    };
    // The password is compared with regard to case, and an empty one is refused like a wrong one.
    // A name with a slash would reach a node below the room if it were put into a path, and it is
    // reported as not found, as is an empty name.
    const Case cases[] = {
        {"mesa", "Segredo", Translate::MsgFBSuccessJoin(), true},
        {"mesa", "segredo", Translate::MsgFBFailPassword(), false},
        {"mesa", "SEGREDO", Translate::MsgFBFailPassword(), false},
        {"mesa", "", Translate::MsgFBFailPassword(), false},
        {"outra", "Segredo", Translate::MsgFBRoomNotFound(), false},
        {"mesa/InfoRoom", "Segredo", Translate::MsgFBRoomNotFound(), false},
        {"", "Segredo", Translate::MsgFBRoomNotFound(), false},
    };
    auto creator = CreatePrivate();
    for (const auto& c : cases) {
        // A new device for each row, so flags and messages start fresh.
        auto joiner = net.Device();
        joiner->JoinPrivateRoom(c.name, c.password, bia);
        net.Settle();
        EXPECT_EQ(joiner->Message(), c.message) << c.name << " " << c.password;
        EXPECT_EQ(joiner->CreatedRoom.load(), c.joined) << c.name << " " << c.password;
        EXPECT_EQ(joiner->JoinPrivate.load(), c.joined) << c.name << " " << c.password;
        EXPECT_EQ(joiner->SpentByUser, 0);
        if (c.joined) {
            // Ana has seat 0, so the one joiner gets seat 1. He leaves again, which frees the seat
            // for the later rows and lets the last check find Ana alone.
            EXPECT_EQ(joiner->MyPosition, 1);
            joiner->GiveUp();
            net.Settle();
        }
    }
    EXPECT_EQ(net.RoomAt(Room::TYPE_PRIVATE, "mesa")->Players, std::vector<std::string>{"Ana"});
}

TEST_F(Lobby, ARecordWhoseNameIsNotItsKeyIsNotFound) {
    // The record is valid and the room has free seats, but it calls itself other and lies under
    // 54321. The join must compare the two and leave the player list at one.
    const std::string record = Room("other", "open", Room::TYPE_PUBLIC, ana).ToJson();
    net.Write(FirebasePaths::InfoRoom(Room::TYPE_PUBLIC, "54321"), record);
    auto joiner = net.Device();
    joiner->JoinPublicRoom("54321", bia);
    net.Settle();
    EXPECT_EQ(joiner->Message(), Translate::MsgFBRoomNotFound());
    EXPECT_FALSE(joiner->JoinPublic);
    EXPECT_EQ(net.RoomAt(Room::TYPE_PUBLIC, "54321")->Players.size(), 1u);
}

TEST_F(Lobby, TheFourthJoinMakesTheRoomReadyAndAFifthFindsItFull) {
    auto creator = CreatePublic();
    const std::string name = creator->Room()->Name;
    std::vector<std::unique_ptr<FirebaseGame>> joiners;
    for (const User* user : {&bia, &caio, &duda}) {
        joiners.push_back(net.Device());
        joiners.back()->JoinPublicRoom(name, *user);
        net.Settle();
        EXPECT_EQ(joiners.back()->Message(), Translate::MsgFBSuccessJoin());
        // The device was added to the vector before this check, so the size equals the seat: 1 for
        // Bia, 2 for Caio and 3 for Duda.
        EXPECT_EQ(joiners.back()->MyPosition, static_cast<int>(joiners.size()));
    }
    const auto full = net.RoomAt(Room::TYPE_PUBLIC, name);
    EXPECT_EQ(full->Status, Room::STATUS_READY);
    EXPECT_EQ(full->Players, (std::vector<std::string>{"Ana", "Bia", "Caio", "Duda"}));
    // The ids run parallel to the names, so both lists must have the same order.
    EXPECT_EQ(full->IdPlayers, (std::vector<int>{ana.Id(), bia.Id(), caio.Id(), duda.Id()}));
    auto fifth = net.Device();
    fifth->JoinPublicRoom(name, eva);
    net.Settle();
    EXPECT_EQ(fifth->Message(), Translate::MsgFBFailRoomFull());
    EXPECT_FALSE(fifth->JoinPublic);
    // Equality with the earlier record shows that the refused join wrote nothing, not even a new
    // date.
    EXPECT_EQ(net.RoomAt(Room::TYPE_PUBLIC, name), full);
}

TEST_F(Lobby, AReturningPlayerGetsHisOldSeatBack) {
    auto creator = CreatePublic();
    const std::string name = creator->Room()->Name;
    auto first = net.Device();
    first->JoinPublicRoom(name, bia);
    auto second = net.Device();
    net.Settle();
    second->JoinPublicRoom(name, caio);
    net.Settle();
    // Moves the clock so that the return can be seen in the record: the date goes from 23:50:00 to
    // 23:50:30.
    GameClock::Advance(seconds(30));
    // Bia's device lost the room (a crash, a new install): she joins again.
    auto again = net.Device();
    again->JoinPublicRoom(name, bia);
    net.Settle();
    // Bia gets seat 1 again instead of the free seat 3, and her name isn't added a second time.
    // The empty message tells a return apart from a first join, which reports success.
    EXPECT_EQ(again->MyPosition, 1);
    EXPECT_EQ(again->Message(), "");
    EXPECT_TRUE(again->CreatedRoom);
    const auto room = net.RoomAt(Room::TYPE_PUBLIC, name);
    EXPECT_EQ(room->Players, (std::vector<std::string>{"Ana", "Bia", "Caio"}));
    EXPECT_EQ(room->CurrentDate, "12/31/2026 23:50:30");
}

TEST_F(Lobby, LeavingMovesLaterSeatsDown) {
    auto creator = CreatePublic();
    const std::string name = creator->Room()->Name;
    auto seat1 = net.Device();
    seat1->JoinPublicRoom(name, bia);
    net.Settle();
    auto seat2 = net.Device();
    seat2->JoinPublicRoom(name, caio);
    net.Settle();
    // The later checks follow this device from seat 2 to 1 to 0, so they mean nothing unless it
    // starts at 2.
    ASSERT_EQ(seat2->MyPosition, 2);

    seat1->StatusGiveUp = true;
    seat1->GiveUp();
    // Read before Settle: the text is shown while the leave is under way and is cleared once it
    // has succeeded.
    EXPECT_EQ(seat1->Message(), "Removing user: Bia");
    net.Settle();
    EXPECT_FALSE(seat1->CreatedRoom);
    EXPECT_FALSE(seat1->JoinPublic);
    EXPECT_FALSE(seat1->StatusGiveUp);
    EXPECT_FALSE(seat1->Room().has_value());
    EXPECT_EQ(seat1->Message(), "");
    // The seat held by the device changes only when it reads the room again. Until then it still
    // has the number from before Bia left.
    seat2->UpdateStatusRoom();
    net.Settle();
    EXPECT_EQ(seat2->MyPosition, 1);
    EXPECT_EQ(net.RoomAt(Room::TYPE_PUBLIC, name)->Players,
              (std::vector<std::string>{"Ana", "Caio"}));

    // The creator of a public room leaves it to the others.
    creator->GiveUp();
    net.Settle();
    seat2->UpdateStatusRoom();
    net.Settle();
    EXPECT_EQ(seat2->MyPosition, 0);
    EXPECT_EQ(net.RoomAt(Room::TYPE_PUBLIC, name)->Players, std::vector<std::string>{"Caio"});
    EXPECT_EQ(net.RoomAt(Room::TYPE_PUBLIC, name)->Status, Room::STATUS_WAITING);

    // The last one out removes the room.
    seat2->GiveUp();
    net.Settle();
    // The whole room node must be gone, not only its player list.
    EXPECT_FALSE(net.Read(FirebasePaths::RoomNode(Room::TYPE_PUBLIC, name)).Exists());
    EXPECT_FALSE(seat2->CreatedRoom);
}

TEST_F(Lobby, ThePrivateCreatorGivingUpRemovesTheRoomForEverybody) {
    auto creator = CreatePrivate();
    auto joiner = net.Device();
    joiner->JoinPrivateRoom("mesa", "Segredo", bia);
    net.Settle();
    creator->GiveUp();
    net.Settle();
    EXPECT_FALSE(net.Read(FirebasePaths::RoomNode(Room::TYPE_PRIVATE, "mesa")).Exists());
    EXPECT_FALSE(creator->CreatedRoom);
    EXPECT_FALSE(creator->Room().has_value());
    // The joiner sees it gone; the tenth empty read gives it up and resets the lobby.
    for (int read = 1; read <= FirebaseGeneral::ATTEMPTS_ROOM_GONE; ++read) {
        joiner->UpdateStatusRoom();
        net.Settle();
        EXPECT_FALSE(joiner->Room().has_value());
        // Before the limit, Attempt equals the number of empty reads and no reset is offered. The
        // last read sets Attempt back to 0, so it is checked after the loop.
        if (read < FirebaseGeneral::ATTEMPTS_ROOM_GONE) {
            EXPECT_EQ(joiner->Attempt, read);
            EXPECT_FALSE(joiner->TakeLobbyReset());
        }
    }
    EXPECT_EQ(joiner->Attempt, 0);
    EXPECT_EQ(joiner->Message(), Translate::MsgFBNoMoreRoom());
    EXPECT_FALSE(joiner->JoinPrivate);
    EXPECT_FALSE(joiner->CreatedRoom);
    EXPECT_TRUE(joiner->TakeLobbyReset());
    // Taking the reset also clears it, so a second call reports false and the lobby is reset once.
    EXPECT_FALSE(joiner->TakeLobbyReset());
}

TEST_F(Lobby, TheRoomsListOffersWaitingRoomsYoungerThanThreeMinutes) {
    auto browser = net.Device();
    browser->UpdateAvailableRooms();
    net.Settle();
    EXPECT_EQ(browser->AvailableRoomsCom, StatusCom::Success);
    // With no rooms stored the refresh still ends in Success, but there is no list at all. That
    // differs from an empty list, which comes back when rooms exist and none of them is offered.
    EXPECT_FALSE(browser->AllRooms().has_value());

    const auto now = GameClock::UtcNow();
    // Stores a room whose date lies the given age in the past. Ana is in it from the start, so the
    // loop begins at 1 and a count of 4 adds three more players.
    auto put = [&](const char* type, const char* name, seconds age, const char* status,
                   int players) {
        Room room(name, "open", type, ana);
        room.CurrentDate = UtcDateText::Format(now - age);
        room.Status = status;
        for (int extra = 1; extra < players; ++extra)
            room.AddPlayer("p", "Basico", extra);
        net.Write(FirebasePaths::InfoRoom(type, name), room.ToJson());
        // Match data under the room is no business of the list.
        net.Write(FirebasePaths::Match(type, name, 1) + "/Hands/0", R"(["C4","D7","SQ"])");
    };
    // Three of these rooms qualify. An age of 2:59 is still young enough, but exactly 3:00 is not.
    // Room 40000 is left out as ready, and 50000 because its four seats are taken although it says
    // it is waiting.
    put("Private", "alfa", 10s, "Waiting", 1);
    put("Public", "20000", 2min + 59s, "Waiting", 3);
    put("Public", "10000", 0s, "Waiting", 2);
    put("Public", "30000", 3min, "Waiting", 1);
    put("Public", "40000", 1min, "Ready", 4);
    put("Public", "50000", 1min, "Waiting", 4);
    put("Private", "beta", 4min, "Waiting", 1);
    // A record that can't be read as a room must be left out without failing the refresh for the
    // others.
    net.Write(FirebasePaths::InfoRoom("Public", "60000"), R"({"Name":5})");

    // The earlier refresh left Success here, so the status is put back before the new request is
    // checked.
    browser->AvailableRoomsCom = StatusCom::StandBy;
    browser->UpdateAvailableRooms();
    EXPECT_EQ(browser->AvailableRoomsCom, StatusCom::Processing);
    net.Settle();
    EXPECT_EQ(browser->AvailableRoomsCom, StatusCom::Success);
    const auto rooms = browser->AllRooms();
    ASSERT_TRUE(rooms.has_value());
    std::vector<std::string> names;
    for (const auto& room : *rooms)
        names.push_back(room.Name);
    // The rooms were written in the order alfa, 20000, 10000, so the list doesn't follow the order
    // of writing.
    EXPECT_EQ(names, (std::vector<std::string>{"10000", "20000", "alfa"}));
}

TEST_F(Lobby, ARoomMadeJustBeforeTheNewYearAgesAcrossMidnight) {
    GameClock::SetFixed(sys_days{2026y / 12 / 31} + 23h + 59min + 59s);
    auto creator = CreatePublic();
    const std::string name = creator->Room()->Name;
    auto browser = net.Device();
    struct Case {
        sys_time<seconds> now;
        bool offered;
    };
    // The room dates from 23:59:59, so these times give ages of 2 seconds, 2:59 and 3:00, and only
    // the last is too old. An age taken from the time of day alone would go wrong here, as the
    // clock falls from 23:59:59 to 00:00:01.
    const Case cases[] = {
        {sys_days{2027y / 1 / 1} + 0h + 0min + 1s, true},
        {sys_days{2027y / 1 / 1} + 0h + 2min + 58s, true},
        {sys_days{2027y / 1 / 1} + 0h + 2min + 59s, false},
    };
    for (const auto& c : cases) {
        GameClock::SetFixed(c.now);
        browser->UpdateAvailableRooms();
        net.Settle();
        ASSERT_EQ(browser->AvailableRoomsCom, StatusCom::Success);
        const auto rooms = browser->AllRooms();
        // The room is still stored in the third case, so the list exists and is empty.
        ASSERT_TRUE(rooms.has_value());
        EXPECT_EQ(rooms->size(), c.offered ? 1u : 0u) << UtcDateText::Format(c.now);
    }
}

TEST_F(Lobby, OldWaitingRoomsAreCleanedFromWhatTheRefreshRead) {
    const auto now = GameClock::UtcNow();
    struct Case {
        const char* name;
        minutes age;
        const char* status;
        bool removed;
    };
    // The limit is 1440 minutes, one full day, and it has to be exceeded: 1441 is removed and 1440
    // stays. Age alone isn't enough, since the ready room stays at 5000 minutes.
    const Case cases[] = {
        {"velha", minutes(1441), "Waiting", true},
        {"limite", minutes(1440), "Waiting", false},
        {"cheia", minutes(5000), "Ready", false},
        {"nova", minutes(1), "Waiting", false},
    };
    for (const auto& c : cases) {
        Room room(c.name, "x", Room::TYPE_PRIVATE, ana);
        room.CurrentDate = UtcDateText::Format(now - c.age);
        room.Status = c.status;
        net.Write(FirebasePaths::InfoRoom(Room::TYPE_PRIVATE, c.name), room.ToJson());
    }
    auto browser = net.Device();
    // Has to be settled before DeleteOldRooms, which works from the rooms that this refresh
    // brought in.
    browser->UpdateAvailableRooms();
    net.Settle();
    browser->DeleteOldRooms();
    net.Settle();
    for (const auto& c : cases) {
        EXPECT_EQ(net.Read(FirebasePaths::RoomNode(Room::TYPE_PRIVATE, c.name)).Exists(),
                  !c.removed)
            << c.name;
    }
}

TEST_F(Lobby, OnlyProfilesWithAWinAreCopiedToTheLeaderboard) {
    auto device = net.Device();
    device->ReceiveUsersData();
    net.Settle();
    EXPECT_EQ(device->ReceiveUsersDataCom, StatusCom::Success);
    // An empty leaderboard is a successful read without a list, not a failure.
    EXPECT_FALSE(device->UsersData().has_value());

    User winner = Person("Ana");
    winner.AddWinMultiplayer();
    // Bia has played a game but has no win, so sending her profile must leave no copy behind.
    User loser = Person("Bia");
    loser.AddGamesSingle();
    device->SendUserData(winner);
    device->SendUserData(loser);
    net.Settle();
    EXPECT_FALSE(net.Read(FirebasePaths::UserCopy(loser.Id())).Exists());
    device->ReceiveUsersData();
    EXPECT_EQ(device->ReceiveUsersDataCom, StatusCom::Processing);
    net.Settle();
    const auto users = device->UsersData();
    ASSERT_TRUE(users.has_value());
    ASSERT_EQ(users->size(), 1u);
    EXPECT_EQ(users->front(), UserFirebase(winner));
}

TEST(SignIn, EachOutcomeIsReportedOnceThenStandBy) {
    struct Case {
        const char* failure;  // null: the sign-in works
        bool closed;
        StatusCom outcome;
        std::string message;
        bool ok;
    };
    const Case cases[] = {
        {nullptr, false, StatusCom::Success, Translate::MsgFBLoginOk(), true},
        {"no network", false, StatusCom::Fail, Translate::MsgFBLoginFail(), false},
        {nullptr, true, StatusCom::ReturnNull, Translate::MsgFBLoginCancel(), false},
    };
    for (const auto& c : cases) {
        // The test keeps its own pointers to both services, so it can make the sign-in fail or
        // close it from outside the session. Each row starts with new ones.
        auto database = std::make_shared<MemoryRealtimeDatabase>();
        auto signIn = std::make_shared<MemorySignInService>(3);
        FirebaseGame session([&](const std::string&) {
            return std::optional<OnlinePlatform>(OnlinePlatform{database, signIn});
        });
        session.InitializeFB();
        ASSERT_TRUE(session.Started);
        EXPECT_FALSE(session.UserFB().has_value());
        EXPECT_FALSE(session.CheckLoginAnonymous().has_value());
        // The failure or the closing has to be set up before LoginAnonymous, which uses the
        // service.
        if (c.failure)
            signIn->FailNextSignIn(c.failure);
        if (c.closed)
            signIn->Close();
        session.LoginAnonymous();
        // There is no simulated network to settle here, so the test waits until the status has
        // left Processing.
        ASSERT_TRUE(online_test::Eventually(
            [&] { return session.LoginAnonymousCom != StatusCom::Processing; }));
        const auto check = session.CheckLoginAnonymous();
        ASSERT_TRUE(check.has_value());
        EXPECT_EQ(check->Outcome, c.outcome);
        EXPECT_EQ(check->Message, c.message);
        EXPECT_EQ(check->Ok, c.ok);
        // CheckLoginAnonymous hands the outcome over and sets the status back to StandBy, which is
        // why the second call below returns nothing.
        EXPECT_EQ(session.LoginAnonymousCom, StatusCom::StandBy);
        EXPECT_FALSE(session.CheckLoginAnonymous().has_value());
        EXPECT_EQ(session.UserFB().has_value(), c.ok);
        // Also called on the rows whose sign-in failed, so signing out must work without a user.
        session.SignOut();
        EXPECT_FALSE(session.UserFB().has_value());
        EXPECT_FALSE(signIn->CurrentUser().has_value());
        database->Close();
    }
}

TEST(SignIn, APlayerTheServiceSignedOutIsNoLongerSignedInToTheSession) {
    auto database = std::make_shared<MemoryRealtimeDatabase>();
    auto signIn = std::make_shared<MemorySignInService>(3);
    FirebaseGame session([&](const std::string&) {
        return std::optional<OnlinePlatform>(OnlinePlatform{database, signIn});
    });
    session.InitializeFB();
    // CheckLoginAnonymous isn't called in this test, so the first outcome hasn't been collected
    // when the second sign-in starts.
    session.LoginAnonymous();
    ASSERT_TRUE(online_test::Eventually(
        [&] { return session.LoginAnonymousCom != StatusCom::Processing; }));
    ASSERT_TRUE(session.UserFB().has_value());
    // As when the server refuses the renewal of a sign-in it no longer knows.
    signIn->SignOut();
    EXPECT_FALSE(session.UserFB().has_value());
    // A new sign-in is taken at once.
    session.LoginAnonymous();
    ASSERT_TRUE(online_test::Eventually(
        [&] { return session.LoginAnonymousCom != StatusCom::Processing; }));
    ASSERT_TRUE(session.UserFB().has_value());
    EXPECT_EQ(session.UserFB()->UserId, signIn->CurrentUser()->UserId);
    database->Close();
}

TEST(Connection, APlatformThatCannotStartLeavesTheSessionNotStarted) {
    // The factory returns an empty optional, which stands for a platform that couldn't be started.
    FirebaseGame session([](const std::string&) { return std::optional<OnlinePlatform>(); });
    session.InitializeFB();
    EXPECT_FALSE(session.Started);
    session.UpdateAvailableRooms();
    // Checked without waiting: when the session hasn't started, the request fails within the call
    // and never stays in Processing.
    EXPECT_EQ(session.AvailableRoomsCom, StatusCom::Fail);
    session.LoginAnonymous();
    EXPECT_EQ(session.LoginAnonymousCom, StatusCom::Fail);
}

}  // namespace
}  // namespace truco
