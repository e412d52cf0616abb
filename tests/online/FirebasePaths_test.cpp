/*
 * Pins three things that stored data depends on: the exact text of database paths, the names
 * accepted as path keys, and the way a room password is hashed and checked. The path cases start
 * from a room's type and name, then pass the match path on as the base of deeper nodes.
 */
#include <gtest/gtest.h>

#include "online/FirebasePaths.h"
#include "online/RoomPassword.h"

namespace truco {
namespace {

TEST(TreePaths, EveryPathOfARoomAndItsHands) {
    const std::string match = FirebasePaths::Match("Public", "12345", 1);
    struct Case {
        std::string path;
        const char* expected;
    };
    // The answer number is appended to A0 without padding to a fixed width, so 9 gives A09 and 10
    // gives A010; sorted as text, A010 comes before A02.
    const Case cases[] = {
        {FirebasePaths::RoomNode("Private", "mesa"), "RoomsTruco08082021/Private/mesa"},
        {FirebasePaths::InfoRoom("Public", "12345"), "RoomsTruco08082021/Public/12345/InfoRoom"},
        {match, "RoomsTruco08082021/Public/12345/Match1"},
        {FirebasePaths::Match("Public", "12345", 12), "RoomsTruco08082021/Public/12345/Match12"},
        {FirebasePaths::Hand(match, 3), "RoomsTruco08082021/Public/12345/Match1/Hands/3"},
        {FirebasePaths::TurnCard(match), "RoomsTruco08082021/Public/12345/Match1/TurnCard"},
        {FirebasePaths::Analyse(match, 2), "RoomsTruco08082021/Public/12345/Match1/Analyse/2"},
        {FirebasePaths::Played(match, 0, 1), "RoomsTruco08082021/Public/12345/Match1/0/1"},
        {FirebasePaths::AboutTruco(match, 0),
         "RoomsTruco08082021/Public/12345/Match1/AnswersAboutTruco/A00"},
        {FirebasePaths::AboutTruco(match, 9),
         "RoomsTruco08082021/Public/12345/Match1/AnswersAboutTruco/A09"},
        {FirebasePaths::AboutTruco(match, 10),
         "RoomsTruco08082021/Public/12345/Match1/AnswersAboutTruco/A010"},
        {FirebasePaths::UserCopy(123456), "UsersTruco07032021/123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.path, c.expected);
}

TEST(TreePaths, ATypedRoomNameCannotReachAnotherNode) {
    const char* refused[] = {"",   "a/b", "..", "mesa.",     "$x",
                             "#x", "[x",  "x]", "tab\tname", "nl\nname"};
    for (const char* name : refused)
        EXPECT_FALSE(FirebasePaths::IsSafeKey(name)) << name;
    // A key may have at most 768 bytes in UTF-8, so 769 is the first length refused; a letter such
    // as ã takes two of them.
    EXPECT_FALSE(FirebasePaths::IsSafeKey(std::string(769, 'a')));
    for (const char* name : {"mesa", "sala do joão", "12345", "abc-def_1"})
        EXPECT_TRUE(FirebasePaths::IsSafeKey(name)) << name;
}

TEST(PrivateRoomPassword, StoredAsASaltedHashThatOnlyTheSameTextMatches) {
    const auto cost = RoomPassword::Minimum();
    const std::string stored = RoomPassword::Hash("Segredo", cost);
    EXPECT_EQ(stored.find("Segredo"), std::string::npos);
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u);
    // Each hash draws a new salt, so equal passwords give different texts and have to be compared
    // through Verify, which finds the cost and salt inside the stored text.
    EXPECT_NE(RoomPassword::Hash("Segredo", cost), stored);
    EXPECT_TRUE(RoomPassword::Verify(stored, "Segredo"));
    for (const char* typed : {"segredo", "SEGREDO", "Segredo ", "", "Segred"})
        EXPECT_FALSE(RoomPassword::Verify(stored, typed)) << typed;
    // A record holding the typed text itself matches nothing.
    EXPECT_FALSE(RoomPassword::Verify("Segredo", "Segredo"));
    EXPECT_FALSE(RoomPassword::Verify("", ""));
}

}  // namespace
}  // namespace truco
