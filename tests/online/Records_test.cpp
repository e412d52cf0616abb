/*
 * Checks the JSON records that devices exchange (rooms, moves and user copies) and the UTC date
 * text used in them. Records are compared with their exact text or field values and then read
 * back, so a change of field name, order or default shows up here. Malformed input must give an
 * empty optional, not a partly filled record. Tests that write the current time run on a frozen
 * clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "model/Card.h"
#include "model/GameClock.h"
#include "online/PlayedFirebase.h"
#include "online/Room.h"
#include "online/UserFirebase.h"
#include "online/UtcDateText.h"
#include "profile/User.h"

namespace truco {
namespace {

using namespace std::chrono;

// Holds the process-wide game clock one second before the year ends, so written dates can be
// compared as fixed text. TearDown also runs after a failed assertion, which keeps the frozen time
// from leaking into later tests. The aliases RoomRecord and UserCopy reuse this class under their
// own suite names.
class FrozenClock : public ::testing::Test {
  protected:
    void SetUp() override { GameClock::SetFixed(sys_days{2026y / 12 / 31} + 23h + 59min + 59s); }
    void TearDown() override { GameClock::UseSystemClock(); }
};

// Names, avatars and ids are parallel lists indexed by seat. Seats 0 and 2 share the avatar Ninja
// on purpose of the removal cases, where a search by avatar would find the wrong seat.
Room ThreeSeatRoom() {
    Room room;
    room.Name = "mesa";
    room.Type = Room::TYPE_PRIVATE;
    room.Status = Room::STATUS_WAITING;
    room.AddPlayer("Ana", "Ninja", 11111);
    room.AddPlayer("Bia", "Basico", 22222);
    room.AddPlayer("Caio", "Ninja", 33333);
    return room;
}

using RoomRecord = FrozenClock;

TEST_F(RoomRecord, IsWrittenWithItsFieldsInDeclarationOrder) {
    User user;
    user.Name = "Ana";
    const Room room("12345", Room::PUBLIC_PASSWORD, Room::TYPE_PUBLIC, user);
    // The comparison is on text, so field order and the absence of spaces count. The id is taken
    // from the user because it is not a fixed number.
    const std::string expected = R"({"CurrentDate":"12/31/2026 23:59:59","Name":"12345",)"
                                 R"("Password":"open","Status":"Waiting","Type":"Public",)"
                                 R"("Players":["Ana"],"AvatarPlayers":["Basico"],"IdPlayers":[)" +
                                 std::to_string(user.Id()) + R"(],"DeckRoom":"Cards0;Black"})";
    EXPECT_EQ(room.ToJson(), expected);
    EXPECT_EQ(Room::FromJson(room.ToJson()), room);
}

TEST_F(RoomRecord, AbsentFieldsKeepTheirDefaults) {
    const auto room = Room::FromJson(R"({"Name":"mesa","Extra":[1,2]})");
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->Name, "mesa");
    EXPECT_EQ(room->Status, "");
    EXPECT_TRUE(room->Players.empty());
}

TEST_F(RoomRecord, ABadRecordIsNoRecord) {
    // One bad element refuses the whole record: a wrong type, a fractional id, an id too large for
    // a 32-bit int, three lists of unequal length, or a fifth player. The last case is cut off
    // before its closing brace.
    const char* cases[] = {
        "",
        "not json",
        "[1,2,3]",
        "\"text\"",
        R"({"Name":5})",
        R"({"Status":null})",
        R"({"Players":"Ana"})",
        R"({"Players":["Ana",7],"AvatarPlayers":["a","b"],"IdPlayers":[1,2]})",
        R"({"Players":["Ana"],"AvatarPlayers":["Basico"],"IdPlayers":[1.5]})",
        R"({"Players":["Ana"],"AvatarPlayers":["Basico"],"IdPlayers":[99999999999]})",
        R"({"Players":["Ana","Bia"],"AvatarPlayers":["Basico"],"IdPlayers":[1,2]})",
        R"({"Players":["Ana"],"AvatarPlayers":["Basico"],"IdPlayers":[]})",
        R"({"Players":["a","b","c","d","e"],"AvatarPlayers":["a","b","c","d","e"],"IdPlayers":[1,2,3,4,5]})",
        R"({"Name":"mesa")",
    };
    for (const char* text : cases)
        EXPECT_FALSE(Room::FromJson(text).has_value()) << text;
}

TEST_F(RoomRecord, ALeaverTakesHisOwnEntriesAndLaterSeatsMoveDown) {
    struct Case {
        int leaver;
        std::vector<std::string> players;
        std::vector<std::string> avatars;
        std::vector<int> ids;
    };
    // Removal goes by seat index in all three lists. Erasing the first Ninja for 33333 would leave
    // Basico, Ninja and so give Ana the avatar of Bia.
    const Case cases[] = {
        {11111, {"Bia", "Caio"}, {"Basico", "Ninja"}, {22222, 33333}},
        {22222, {"Ana", "Caio"}, {"Ninja", "Ninja"}, {11111, 33333}},
        // The first equal avatar belongs to seat 0; the leaver's own entry goes.
        {33333, {"Ana", "Bia"}, {"Ninja", "Basico"}, {11111, 22222}},
    };
    for (const auto& c : cases) {
        Room room = ThreeSeatRoom();
        EXPECT_TRUE(room.RemovePlayer(c.leaver));
        EXPECT_EQ(room.Players, c.players) << c.leaver;
        EXPECT_EQ(room.AvatarPlayers, c.avatars) << c.leaver;
        EXPECT_EQ(room.IdPlayers, c.ids) << c.leaver;
    }
    Room room = ThreeSeatRoom();
    // An unknown id must change nothing, not even one of the three lists.
    EXPECT_FALSE(room.RemovePlayer(44444));
    EXPECT_EQ(room, ThreeSeatRoom());
    EXPECT_EQ(room.SeatOf(33333), 2);
    EXPECT_EQ(room.SeatOf(44444), std::nullopt);
}

TEST(PlayedRecord, ATrucoRequestIsWrittenAsPeersReadIt) {
    EXPECT_EQ(PlayedFirebase(true, 2).ToJson(),
              R"({"myCard":"NA","currentRound":-1,"isHidden":false,"wantTruco":true,)"
              R"("myAnswerTruco":-1,"myPosition":2,"myCounter":0})");
}

TEST(PlayedRecord, TheThreeKindsOfMove) {
    Card hidden("S7");
    hidden.Hide();
    struct Case {
        PlayedFirebase played;
        PlayedFirebase expected;
        bool aboutTruco;
    };
    // Sets the fields by name, so the expected records do not depend on the constructors under
    // test and a swapped argument is caught.
    auto record = [](std::string card, int round, bool isHidden, bool truco, int answer,
                     int position, int counter) {
        PlayedFirebase p;
        p.myCard = std::move(card);
        p.currentRound = round;
        p.isHidden = isHidden;
        p.wantTruco = truco;
        p.myAnswerTruco = answer;
        p.myPosition = position;
        p.myCounter = counter;
        return p;
    };
    // The argument types choose the kind of move: a Card makes a play, a bool a truco request,
    // three ints an answer. So (2, 3, 4) is answer 2 from seat 3 in record 4. Plays keep counter
    // -1. Answer 0 is still about truco although wantTruco is false, so that flag alone cannot
    // decide it.
    const Case cases[] = {
        {PlayedFirebase(1, Card("HA"), 3), record("HA", 1, false, false, -1, 3, -1), false},
        {PlayedFirebase(0, hidden, 0), record("S7", 0, true, false, -1, 0, -1), false},
        {PlayedFirebase(true, 1), record("NA", -1, false, true, -1, 1, 0), true},
        {PlayedFirebase(2, 3, 4), record("NA", -1, false, false, 2, 3, 4), true},
        {PlayedFirebase(0, 1, 1), record("NA", -1, false, false, 0, 1, 1), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.played, c.expected) << c.expected.ToJson();
        EXPECT_EQ(c.played.IsAboutTruco(), c.aboutTruco) << c.expected.ToJson();
        EXPECT_EQ(PlayedFirebase::FromJson(c.played.ToJson()), c.played);
    }
}

TEST(PlayedRecord, ABadMoveIsNoMove) {
    // Values just outside the ranges are refused: seats run from 0 to 3, while round and counter
    // may go down to -1, their value when unused. Text is not converted, so "true" and "1" fail as
    // a bool and a number.
    const char* cases[] = {
        "garbage",
        "null",
        R"({"myCard":3})",
        R"({"isHidden":"true"})",
        R"({"currentRound":"1"})",
        R"({"myPosition":4})",
        R"({"myPosition":-1})",
        R"({"currentRound":3})",
        R"({"currentRound":-2})",
        R"({"myAnswerTruco":3})",
        R"({"myCounter":-2})",
    };
    for (const char* text : cases)
        EXPECT_FALSE(PlayedFirebase::FromJson(text).has_value()) << text;
    const auto sparse = PlayedFirebase::FromJson(R"({"myCard":"C4"})");
    ASSERT_TRUE(sparse.has_value());
    EXPECT_EQ(sparse->myCard, "C4");
    EXPECT_EQ(sparse->myPosition, 0);
    EXPECT_FALSE(sparse->wantTruco);
}

using UserCopy = FrozenClock;

TEST_F(UserCopy, CopiesTheLeaderboardFieldsButNotTheRecoveryNumber) {
    User user;
    user.Name = "Ana";
    user.AddWinSingle();
    user.AddGamesSingle();
    user.AddGamesMultiplayer();
    const UserFirebase copy(user);
    EXPECT_EQ(copy.id, user.Id());
    // The field stays in the JSON but holds 0, so the user's real number never enters the copy.
    EXPECT_EQ(copy.recoveryPassword, 0);
    EXPECT_EQ(copy.winSingle, 1);
    EXPECT_EQ(copy.gameMultiplayer, 1);
    EXPECT_EQ(copy.avatar, "Basico");
    EXPECT_EQ(copy.lastLogin, "12/31/2026 23:59:59");
    EXPECT_TRUE(copy.HasWins());
    const std::string start =
        R"({"id":)" + std::to_string(user.Id()) + R"(,"recoveryPassword":0,"name":"Ana",)";
    EXPECT_EQ(copy.ToJson().rfind(start, 0), 0u) << copy.ToJson();
    EXPECT_EQ(UserFirebase::FromJson(copy.ToJson()), copy);
    EXPECT_FALSE(UserFirebase(User()).HasWins());
    EXPECT_FALSE(UserFirebase::FromJson(R"({"winSingle":"3"})").has_value());
    EXPECT_FALSE(UserFirebase::FromJson("{").has_value());
}

TEST(UtcDate, WritesAndReadsTheOneFormat) {
    const auto newYearEve = sys_days{2026y / 12 / 31} + 23h + 59min + 59s;
    EXPECT_EQ(UtcDateText::Format(newYearEve), "12/31/2026 23:59:59");
    // Fractions of a second are cut, not rounded: 5 s and 900 ms is written as 05.
    EXPECT_EQ(UtcDateText::Format(sys_days{2027y / 1 / 2} + 3h + 4min + 5s + 900ms),
              "01/02/2027 03:04:05");
    EXPECT_EQ(UtcDateText::Parse("12/31/2026 23:59:59"), newYearEve);
    // Several of these have the right length of 19 characters, so length alone proves nothing;
    // separators, digits and the calendar are checked too, which is why February 30 fails. A
    // 64-bit nanosecond count reaches only about 292 years either side of its epoch.
    const char* refused[] = {
        "",
        "12/31/2026 23:59",
        "2026-12-31 23:59:59",
        "13/01/2026 00:00:00",
        "02/30/2026 00:00:00",
        "12/31/2026 24:00:00",
        "12/31/2026 23:60:00",
        "1/31/2026 23:59:59 ",
        "12/31/2026T23:59:59",
        "ab/cd/efgh ij:kl:mn",
        // Beyond the game's clock (nanoseconds in 64 bits).
        "12/31/3026 23:59:59",
        "01/01/0001 00:00:00",
    };
    for (const char* text : refused)
        EXPECT_FALSE(UtcDateText::Parse(text).has_value()) << text;
}

TEST(UtcDate, ARoomsAgeCrossesMidnightAndTheYear) {
    struct Case {
        const char* created;
        sys_time<seconds> now;
        double minutes;
    };
    // The age keeps its fraction: one second to midnight plus 178 seconds after it is 179 seconds,
    // still short of 3 minutes, and one second more gives exactly 3.0. The last case spans 24
    // hours into a leap day, 1440 minutes.
    const Case cases[] = {
        {"12/31/2026 23:59:59", sys_days{2027y / 1 / 1} + 0h + 2min + 58s, 2.0 + 59.0 / 60.0},
        {"12/31/2026 23:59:59", sys_days{2027y / 1 / 1} + 0h + 2min + 59s, 3.0},
        {"12/31/2026 23:59:59", sys_days{2026y / 12 / 31} + 23h + 59min + 59s, 0.0},
        {"02/28/2028 23:00:00", sys_days{2028y / 2 / 29} + 23h, 1440.0},
    };
    for (const auto& c : cases) {
        const auto age = UtcDateText::AgeInMinutes(c.created, c.now);
        ASSERT_TRUE(age.has_value()) << c.created;
        EXPECT_DOUBLE_EQ(*age, c.minutes) << c.created;
    }
    // An unreadable date has no age, which differs from the 0.0 of a room created this second.
    EXPECT_FALSE(UtcDateText::AgeInMinutes("yesterday", GameClock::UtcNow()).has_value());
}

}  // namespace
}  // namespace truco
