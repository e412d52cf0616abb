/*
 * Checks paid renaming and the character counting that goes with it. NameChange::Apply checks the
 * name first and the gold second, and only a successful change takes 20 coins. Lengths are counted
 * in UTF-8 characters, so accented names are neither favoured nor cut in the middle of a letter.
 */
#include "profile/NameChange.h"

#include <gtest/gtest.h>

#include <string>

#include "profile/ProfileFolder.h"
#include "profile/TextLength.h"

namespace truco {
namespace {

class NameChangeTest : public ProfileFolder {};

TEST_F(NameChangeTest, NamesNeedThreeCharactersAndTwentyCoins) {
    struct Case {
        const char* typed;
        int coins;
        NameChangeResult result;
        const char* name;  // the name afterwards; nullptr: unchanged
    };
    // "Al" with 0 coins fails both rules and must report the name. The accented two-letter name
    // takes three bytes but is still too short. The longest name is cut to its first 24
    // characters, and outer spaces are kept.
    const Case cases[] = {
        {"Al", 50, NameChangeResult::InvalidName, nullptr},
        {"", 50, NameChangeResult::InvalidName, nullptr},
        {"\xc3\x81l", 50, NameChangeResult::InvalidName, nullptr},
        {"Ana", 19, NameChangeResult::NotEnoughCoins, nullptr},
        {"Al", 0, NameChangeResult::InvalidName, nullptr},
        {"Ana", 20, NameChangeResult::Changed, "Ana"},
        {"Jo\xc3\xa3o", 50, NameChangeResult::Changed, "Jo\xc3\xa3o"},
        {"  Bia de Souza  ", 50, NameChangeResult::Changed, "  Bia de Souza  "},
        {"Maria Aparecida dos Santos Silva", 50, NameChangeResult::Changed,
         "Maria Aparecida dos Sant"},
    };
    for (const Case& c : cases) {
        User user;
        // Spends the starting gold down to the wanted balance, so no case may ask for more than a
        // new profile holds.
        user.SpendCoinGold(user.CoinsGold() - c.coins);
        const std::string before = user.Name;
        EXPECT_EQ(NameChange::Apply(user, c.typed), c.result) << c.typed;
        EXPECT_EQ(user.Name, c.name != nullptr ? c.name : before) << c.typed;
        EXPECT_EQ(user.CoinsGold(), c.result == NameChangeResult::Changed ? c.coins - 20 : c.coins)
            << c.typed;
    }
}

TEST(TextLength, CountsCharactersAndCutsBetweenThem) {
    EXPECT_EQ(TextLength::Characters(""), 0);
    EXPECT_EQ(TextLength::Characters("abc"), 3);
    EXPECT_EQ(TextLength::Characters("\xc3\xa9t\xc3\xa9"), 3);
    EXPECT_EQ(TextLength::Characters("\xf0\x9f\x83\x8f"), 1);
    // Broken sequences count byte by byte instead of swallowing what follows.
    EXPECT_EQ(TextLength::Characters("\xc3"), 1);
    // The literal is split because a and b are hex digits and would otherwise join the escape. The
    // two bytes of the unfinished sequence count separately, plus a and b, giving 4.
    EXPECT_EQ(TextLength::Characters("\xe2\x82"
                                     "ab"),
              4);
    EXPECT_EQ(TextLength::Characters("\x80\x80"), 2);
    // Two characters here are three bytes, so a cut by bytes would give a different result for
    // other counts.
    EXPECT_EQ(TextLength::Prefix("\xc3\xa9t\xc3\xa9", 2), "\xc3\xa9t");
    EXPECT_EQ(TextLength::Prefix("\xc3\xa9t\xc3\xa9", 3), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(TextLength::Prefix("abc", 0), "");
}

}  // namespace
}  // namespace truco
