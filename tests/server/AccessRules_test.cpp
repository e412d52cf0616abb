/*
 * Checks the rules file shipped with the server: which paths may be written and with what content,
 * which may be read, and which rule files are refused at load. Paths are given as text with
 * slashes and split by At. Many write cases take a complete valid record, change one field through
 * With and pass it to CheckWrite, whose answer holds a status, a message and the owned nodes. A
 * status of 200 accepts the write, 400 refuses its content or a key in its path, and 403 refuses
 * the place altogether.
 */
#include "rules/AccessRules.h"

#include <gtest/gtest.h>

namespace truco::server {
namespace {

using nlohmann::json;

// Splits on slashes, so "A/B" gives the keys A and B, and text with no characters gives a path
// with no keys. A slash at the end adds no key, but one at the start or two in a row would add an
// empty key.
NodePath At(const std::string& text) {
    NodePath path;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto slash = text.find('/', start);
        // For the last key slash is npos. The length is then far more than what is left, and
        // substr cuts it to the end of the text.
        path.keys.push_back(text.substr(start, slash - start));
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return path;
}

// Loaded on the first call and then shared by the tests of this process, so they must only read
// it. The reference stays good until the program ends.
const AccessRules& ShippedRules() {
    static const AccessRules rules =
        AccessRules::Load(std::string(TRUCO_RESOURCES_DIR) + "/server/rules.json");
    return rules;
}

const std::string kRoom = "RoomsTruco08082021/Private/mesa";

// A valid room to be spoiled one field at a time. Names, avatars and ids are parallel lists with
// one entry for each of the four seats, so a change to the seats has to touch all three.
json Room() {
    return json::parse(R"({"CurrentDate":"01/02/2027 00:00:01","Name":"mesa","Password":"abc",)"
                       R"("Status":"Ready","Type":"Private","Players":["Ana","Rui","Eva","Leo"],)"
                       R"("AvatarPlayers":["Basico","Basico","Basico","Basico"],)"
                       R"("IdPlayers":[10001,10002,10003,999998],"DeckRoom":"Cards0;Black"})");
}

// A valid card play. The cases store it under Match3/1/3, whose last key is the same seat as
// myPosition.
json Played() {
    return json::parse(R"({"myCard":"C4","currentRound":1,"isHidden":true,"wantTruco":false,)"
                       R"("myAnswerTruco":-1,"myPosition":3,"myCounter":-1})");
}

// The id inside is the same number as the key the cases store it under, 123456. Keep the two in
// step when changing either.
json Profile() {
    return json::parse(R"({"id":123456,"recoveryPassword":0,"name":"Ana","winSingle":3,)"
                       R"("winMultiplayer":1,"rankPoints":40,"gameSingle":5,"gameMultiplayer":2,)"
                       R"("avatar":"Basico","lastLogin":"03/07/2027 13:05:00"})");
}

// The record is taken by value, so the caller's one is untouched. A null value removes the field,
// which makes the "is missing" cases; it follows that this cannot set a field to JSON null. A name
// the record does not have is added, as with Admin.
json With(json record, const std::string& field, json value) {
    if (value.is_null()) {
        record.erase(field);
    } else {
        record[field] = std::move(value);
    }
    return record;
}

// One write and the answer expected. A null value here means removing the node, not storing null.
struct WriteCase {
    const char* what;
    std::string path;
    json value;
    int status;
    // A part of the message that tells what is wrong.
    std::string says;

    // GoogleTest finds this through the type of its argument and prints the label in reports,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const WriteCase& test, std::ostream* out) { *out << test.what; }
};

class RulesWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(RulesWriteTest, AnswersAsTheRulesSay) {
    const auto& test = GetParam();
    // This is where a null turns into an empty optional, the form in which CheckWrite is told of a
    // removal.
    const auto check = ShippedRules().CheckWrite(
        At(test.path), test.value.is_null() ? std::nullopt : std::optional<json>(test.value));
    EXPECT_EQ(check.status, test.status) << check.message;
    EXPECT_NE(check.message.find(test.says), std::string::npos) << check.message;
}

// Longer than the 64 characters allowed for a room name, and used for the other text fields that
// have a limit as well.
const std::string kHuge(300, 'x');

// Types are strict: 1 is no bool, 600 is no "600". Keys are checked like values, so seat 4 of a
// hand and trick 3 of a match are refused by their path. A write high up is checked all the way
// down: one hand with a single card refuses the whole room. The reverse is refused too, since a
// record has to be written whole and not field by field. Removing a room or a match is accepted,
// but neither root can be written or removed.
INSTANTIATE_TEST_SUITE_P(
    Records, RulesWriteTest,
    ::testing::Values(
        WriteCase{"a room", kRoom + "/InfoRoom", Room(), 200, ""},
        WriteCase{"a room without its status", kRoom + "/InfoRoom", With(Room(), "Status", nullptr),
                  400, "Room.Status is missing"},
        WriteCase{"a room whose players are no list", kRoom + "/InfoRoom",
                  With(Room(), "Players", "Ana"), 400, "Room.Players must be a list"},
        WriteCase{"a room with a huge name", kRoom + "/InfoRoom", With(Room(), "Name", kHuge), 400,
                  "Room.Name is longer than 64"},
        WriteCase{"a room of five players", kRoom + "/InfoRoom",
                  With(Room(), "Players", json{"a", "b", "c", "d", "e"}), 400,
                  "Room.Players must hold"},
        WriteCase{"a room id that is text", kRoom + "/InfoRoom",
                  With(Room(), "IdPlayers", json{"10001"}), 400,
                  "Room.IdPlayers[0] must be a whole"},
        WriteCase{"a room with another status", kRoom + "/InfoRoom",
                  With(Room(), "Status", "Playing"), 400, "not one of"},
        WriteCase{"a room dated in another format", kRoom + "/InfoRoom",
                  With(Room(), "CurrentDate", "2027-01-02 00:00:01"), 400,
                  "is not a date and time"},
        WriteCase{"a room with a field too many", kRoom + "/InfoRoom", With(Room(), "Admin", true),
                  400, "has no field 'Admin'"},
        WriteCase{"a card play", kRoom + "/Match3/1/3", Played(), 200, ""},
        WriteCase{
            "a truco request", kRoom + "/Match3/AnswersAboutTruco/A010",
            json::parse(R"({"myCard":"NA","currentRound":-1,"isHidden":false,)"
                        R"("wantTruco":true,"myAnswerTruco":-1,"myPosition":2,"myCounter":10})"),
            200, ""},
        WriteCase{"a play of a bad card", kRoom + "/Match3/1/3", With(Played(), "myCard", "C8"),
                  400, "PlayedFirebase.myCard: 'C8' is not a card"},
        WriteCase{"a play with a bool as number", kRoom + "/Match3/1/3",
                  With(Played(), "isHidden", 1), 400,
                  "PlayedFirebase.isHidden must be true or false"},
        WriteCase{"a play without its seat", kRoom + "/Match3/1/3",
                  With(Played(), "myPosition", nullptr), 400,
                  "PlayedFirebase.myPosition is missing"},
        WriteCase{"a play of a huge card text", kRoom + "/Match3/1/3",
                  With(Played(), "myCard", kHuge), 400, "PlayedFirebase.myCard is longer than"},
        WriteCase{"a play in a fourth trick", kRoom + "/Match3/3/1", Played(), 400,
                  "'3' is not allowed"},
        WriteCase{"a hand", kRoom + "/Match1/Hands/0", json{"C4", "Da", "S3"}, 200, ""},
        WriteCase{"a hand with a bad card", kRoom + "/Match1/Hands/0", json{"C4", "X1", "S3"}, 400,
                  "hand[1]: 'X1' is not a card"},
        WriteCase{"a hand of two cards", kRoom + "/Match1/Hands/0", json{"C4", "D7"}, 400,
                  "hand must hold 3 items"},
        WriteCase{"a hand as text", kRoom + "/Match1/Hands/0", "C4,D7,SQ", 400, "must be a list"},
        WriteCase{"a hand of a fifth seat", kRoom + "/Match1/Hands/4", json{"C4", "D7", "SQ"}, 400,
                  "'4' is not allowed"},
        WriteCase{"a turned card", kRoom + "/Match1/TurnCard", "H3", 200, ""},
        WriteCase{"a turned card in lower case", kRoom + "/Match1/TurnCard", "ca", 400,
                  "not a card"},
        WriteCase{"a turned card as number", kRoom + "/Match1/TurnCard", 4, 400,
                  "must be a string"},
        WriteCase{"a decision to play", kRoom + "/Match1/Analyse/2", "600", 200, ""},
        WriteCase{"a decision as number", kRoom + "/Match1/Analyse/2", 600, 400,
                  "must be a string"},
        WriteCase{"another decision", kRoom + "/Match1/Analyse/2", "700", 400, "not one of"},
        WriteCase{"a profile copy", "UsersTruco07032021/123456", Profile(), 200, ""},
        WriteCase{"a profile copy with a huge name", "UsersTruco07032021/123456",
                  With(Profile(), "name", kHuge), 400, "UserFirebase.name is longer"},
        WriteCase{"a profile copy without wins", "UsersTruco07032021/123456",
                  With(Profile(), "winSingle", nullptr), 400, "UserFirebase.winSingle is missing"},
        WriteCase{"a profile copy with text for points", "UsersTruco07032021/123456",
                  With(Profile(), "rankPoints", "40"), 400,
                  "UserFirebase.rankPoints must be a whole"},
        WriteCase{"a profile copy under a name", "UsersTruco07032021/ana", Profile(), 400,
                  "'ana' is not allowed"},
        WriteCase{"a whole room with a match", kRoom,
                  json{{"InfoRoom", Room()}, {"Match1", {{"TurnCard", "C4"}}}}, 200, ""},
        WriteCase{"a whole room with a bad hand inside", kRoom,
                  json{{"Match1", {{"Hands", {{"0", json{"C4"}}}}}}}, 400, "hand must hold 3"},
        WriteCase{"removing a room", kRoom, nullptr, 200, ""},
        WriteCase{"removing an old hand", kRoom + "/Match1", nullptr, 200, ""},
        WriteCase{"a field inside a room record", kRoom + "/InfoRoom/Status", "Ready", 400,
                  "written whole"},
        WriteCase{"a node outside the two roots", "Elsewhere/x", 1, 403, "no writes"},
        WriteCase{"the whole rooms root", "RoomsTruco08082021", json::object(), 403, "no writes"},
        WriteCase{"a third room type", "RoomsTruco08082021/Secret/mesa/InfoRoom", Room(), 400,
                  "'Secret' is not allowed under RoomsTruco08082021"},
        WriteCase{"the whole users root", "UsersTruco07032021", nullptr, 403, "no writes"}));

TEST(RulesTest, AProfileCopyIsOwnedAndTheRestOnlyNeedsASignedInUser) {
    const auto& rules = ShippedRules();
    EXPECT_EQ(rules.CheckWrite(At("UsersTruco07032021/123456"), Profile()).ownedNodes,
              std::vector<NodePath>{At("UsersTruco07032021/123456")});
    // Removing a profile copy names the same owned node as writing it; otherwise ownership would
    // count for changes but not for deletion.
    EXPECT_EQ(rules.CheckWrite(At("UsersTruco07032021/123456"), std::nullopt).ownedNodes,
              std::vector<NodePath>{At("UsersTruco07032021/123456")});
    // A room names no owner, as the players at a table all write below it.
    EXPECT_TRUE(rules.CheckWrite(At(kRoom + "/InfoRoom"), Room()).ownedNodes.empty());
}

TEST(RulesTest, ReadsStayUnderTheTwoRoots) {
    const auto& rules = ShippedRules();
    // Reading is looser than writing. Below the two roots, a key that fits no write rule may still
    // be read, and so may a single field of a record, such as the name in a profile.
    struct Case {
        std::string path;
        bool allowed;
    } cases[] = {
        {"", false},
        {"Elsewhere", false},
        {"RoomsTruco08082021", true},
        {kRoom + "/Match1/Hands/0", true},
        {"RoomsTruco08082021/AnyKeyAtAll", true},
        {"UsersTruco07032021", true},
        {"UsersTruco07032021/123456/name", true},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(rules.MayRead(At(test.path)), test.allowed) << test.path;
    }
}

TEST(RulesTest, ARulesFileThatDoesNotHoldTogetherIsRefusedAtStart) {
    // Each text has one flaw: an unknown reader, a record that is not defined, a format that is
    // not defined, a node with both a value and a child, an unknown setting, and a pattern with
    // unclosed brackets.
    const char* broken[] = {
        R"({"tree": {"A": {".read": "everyone"}}})",
        R"({"tree": {"A": {".value": "NoSuchRecord"}}})",
        R"({"records": {"R": {"type": "string", "format": "nope"}}, "tree": {}})",
        R"({"tree": {"A": {".value": {"type": "string"}, "child": {}}}})",
        R"({"tree": {"A": {".typo": true}}})",
        R"({"formats": {"f": "(["}, "tree": {}})",
    };
    for (const char* text : broken) {
        // The texts must stay valid JSON. An error from json::parse would also count as a throw,
        // and the rule check would never be reached.
        EXPECT_ANY_THROW(AccessRules::Parse(json::parse(text))) << text;
    }
}

}  // namespace
}  // namespace truco::server
