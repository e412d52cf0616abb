/*
 * Checks the statistics, inventory, name change and achievement screens against the stored
 * profile. Tests change the profile through DataUser::Load and Save, open a scene, click as a
 * player would, then compare texts and pictures with what is expected of that profile. The order
 * matters: an edit is saved before the scene that shows it is loaded. The loaded User is the
 * caller's own copy, so an edit does not reach the profile until Save.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/Achievement.h"
#include "profile/DataUser.h"
#include "view/UIViewTestKit.h"

namespace {

using shelltest::GameRun;
using shelltest::ShellTest;
using truco::DataUser;
using truco::Translate;
using truco::UIView;
using truco::User;

std::vector<std::string> ChildNames(GameRun& game, const std::string& list) {
    std::vector<std::string> names;
    for (const engine::GameObject* child : game.Object(list).Children()) {
        names.push_back(child->Name());
    }
    return names;
}

void SetGold(int gold) {
    User user = DataUser::Load();
    // Spends all there is before earning, so the balance ends at exactly the sum asked for,
    // whatever it was: with 35 held and 20 wanted, 35 goes out and 20 comes in.
    user.SpendCoinGold(user.CoinsGold());
    user.EarnCoinGold(gold);
    DataUser::Save(user);
}

// Buys avatar 5 and deck 113 in the store, as a player would.
void BuyAvatarAndDeck(GameRun& game) {
    User user = DataUser::Load();
    user.EarnGems(200);
    DataUser::Save(user);
    game.Load(UIView::SCENE_STORE);
    game.Click("btnItemStoreId-5");
    game.Click("btnConfirmPurchase");
    // Deck 113 is not on the tab's first page, so the page is turned before its button is clicked.
    game.Click("btnAbaDeck");
    game.Click("btnNextPage");
    game.Click("btnItemStoreId-113");
    game.Click("btnConfirmPurchase");
}

class ProfileScreensTest : public ShellTest {};

TEST_F(ProfileScreensTest, StatisticsOfANewProfile) {
    auto& game = Start();
    game.Click("btnStatistics");
    ASSERT_EQ(game.View().CurrentScene, UIView::SCENE_STATISTICS);
    const User user = DataUser::Load();
    EXPECT_EQ(game.TextOf("textNamePlayer"), user.Name);
    EXPECT_EQ(game.TextOf("textId"), "ID: " + std::to_string(user.Id()));
    // With nothing played there is nothing to divide by, so a rate shows a dash; plain counts
    // still show 0.
    for (const char* rate :
         {"textRateSingle", "textRateMulti", "textPtsPerMatchSingle", "textPtsPerMatchMulti",
          "textPtsPerGameSingle", "textPtsPerGameMulti"}) {
        EXPECT_EQ(game.TextOf(rate), "-") << rate;
    }
    for (const char* count : {"textSMSingle", "textMatchesMulti", "textWinsSingle",
                              "textTtPointsMulti", "textTotalGames"}) {
        EXPECT_EQ(game.TextOf(count), "0") << count;
    }
    EXPECT_EQ(game.TextOf("textRankPoints"), "0 pts");
    EXPECT_EQ(game.TextOf("text09"), Translate::PtsRank());
    EXPECT_EQ(game.TextOf("textCurrentName"), Translate::CurrentName() + user.Name);
    EXPECT_EQ(game.Object("imgAvatar").Image()->sprite, "Characters/Basico");
}

TEST_F(ProfileScreensTest, TheInventorySwapsTheAvatarAndDeckInUseAndTheTableDrawsThem) {
    auto& game = Start();
    BuyAvatarAndDeck(game);
    game.Load(UIView::SCENE_STATISTICS);
    game.Click("btnInventory");
    EXPECT_TRUE(game.Object("PanelInventory").IsShown());
    EXPECT_FALSE(game.Object("btnInventoryAvatar").Button()->interactable);
    // The starter avatar is owned and no longer in use; the bought one is.
    EXPECT_EQ(ChildNames(game, "MyItens"), std::vector<std::string>{"btnInvetoryItemId-0"});
    EXPECT_EQ(game.Object("imgInventoryAvatar").Image()->sprite, "Characters/Snowman");

    game.Click("btnInvetoryItemId-0");
    // The entry now stands for the avatar put down, in the same place.
    EXPECT_EQ(ChildNames(game, "MyItens"), std::vector<std::string>{"btnInvetoryItemId-5"});
    EXPECT_EQ(game.Object("imgInvetoryItemId-5").Image()->sprite, "Characters/Snowman");
    EXPECT_EQ(game.Object("imgInventoryAvatar").Image()->sprite, "Characters/Basico");
    EXPECT_EQ(game.Object("imgAvatar").Image()->sprite, "Characters/Basico");

    game.Click("btnInventoryDecks");
    // The deck list follows the same rule: 113 was put in use by its purchase, so the starter deck
    // 100 is the one offered.
    EXPECT_EQ(ChildNames(game, "MyItens"), std::vector<std::string>{"btnInvetoryItemId-100"});
    game.Click("btnInvetoryItemId-100");
    EXPECT_EQ(ChildNames(game, "MyItens"), std::vector<std::string>{"btnInvetoryItemId-113"});
    game.Click("btnCloseInventory");
    EXPECT_FALSE(game.Object("PanelInventory").IsShown());
    // Closing clears the list, and the next opening starts on the avatars again although the decks
    // were shown last.
    EXPECT_TRUE(game.Object("MyItens").Children().empty());

    // Swapped back: the bought avatar on seat 0 of the table, the starter deck's backs.
    game.Click("btnInventory");
    game.Click("btnInvetoryItemId-5");
    game.Load(UIView::SCENE_GAME_SINGLE);
    EXPECT_EQ(game.Object("imgCharacterP0").Image()->sprite, "Characters/Snowman");
    // Starting rfind at 0 allows a match only at the beginning, so this tests the folder and
    // leaves the file name open.
    EXPECT_EQ(game.View().CardBackSprite().rfind("Decks/Cards0/", 0), 0u)
        << game.View().CardBackSprite();
}

TEST_F(ProfileScreensTest, ChangingTheNameCostsTwentyGoldCoinsAndShowsEverywhere) {
    struct Case {
        const char* typed;
        int gold;
        std::string (*refusal)();  // nullptr: the name is taken
    };
    // Each refusal has one cause: the first case has gold enough but too short a name, the second
    // is one coin short of 20. The third pays with all it has, 20 - 20 = 0.
    const std::vector<Case> cases = {
        {"Al", 100, &Translate::InvalidName},
        {"Alice", 19, &Translate::NotCoinsToChangeName},
        {"Maria", 20, nullptr},
        // Counted in characters, not bytes: three letters of two bytes each.
        {"Zoë", 40, nullptr},
    };
    auto& game = Start();
    for (const Case& c : cases) {
        SetGold(c.gold);
        game.Load(UIView::SCENE_STATISTICS);
        // Taken after SetGold, so that a refusal can be held against the whole profile: equal
        // bytes mean neither the name nor the gold moved.
        const std::vector<std::uint8_t> before = DataUser::Serialize(DataUser::Load());
        game.Click("btnChangeName");
        EXPECT_EQ(game.TextOf("textQuestionChangeName"), Translate::QuestionChangeName());
        ASSERT_TRUE(game.screen.Type("InputFieldNewName", c.typed));
        game.Click("btnConfirmChangeName");
        const User after = DataUser::Load();
        if (c.refusal != nullptr) {
            EXPECT_TRUE(game.Object("PanelChangeName").IsShown()) << c.typed;
            EXPECT_EQ(game.TextOf("textQuestionChangeName"), c.refusal()) << c.typed;
            EXPECT_EQ(DataUser::Serialize(after), before) << c.typed;
            continue;
        }
        EXPECT_FALSE(game.Object("PanelChangeName").IsShown()) << c.typed;
        EXPECT_EQ(after.Name, c.typed);
        EXPECT_EQ(after.CoinsGold(), c.gold - 20);
        EXPECT_EQ(game.TextOf("textNamePlayer"), c.typed);
        EXPECT_EQ(game.TextOf("textGoldCoin"), "x " + std::to_string(c.gold - 20));
        // Another scene is loaded to show that the new name reaches beyond the screen it was typed
        // on.
        game.Load(UIView::SCENE_ACHIEVEMENTS);
        EXPECT_EQ(game.TextOf("textCurrentName"), Translate::CurrentName() + c.typed);
    }
}

TEST_F(ProfileScreensTest, AchievementsShowLockedAndReachedTrophiesAndMedals) {
    {
        // This run only brings up a profile to edit; the second Start then shows what was saved.
        // The block ends the scope of the first game variable so that the name can be used again.
        auto& game = Start();
        (void)game;
        User user = DataUser::Load();
        for (int n = 0; n < 100; ++n) {
            user.AddWinSingle();
        }
        for (int n = 0; n < 25; ++n) {
            user.AddMatchSingle();
        }
        DataUser::Save(user);
    }
    auto& game = Start();
    game.Click("btnAchievements");
    ASSERT_EQ(game.View().CurrentScene, UIView::SCENE_ACHIEVEMENTS);
    EXPECT_EQ(ChildNames(game, "PanelAchievement").size(), 12u);
    const User user = DataUser::Load();
    for (const truco::Achievement& a : truco::Achievement::AllAchievement()) {
        if (a.Type() != truco::AchievementType::Trophies) {
            continue;
        }
        const std::string id = std::to_string(a.Id());
        // The expected state comes from the rule itself, so this loop checks only that the screen
        // agrees with it; the fixed ids after it pin one trophy that this profile has reached and
        // one it has not.
        const bool reached = a.IsTropheuAvailable(user);
        EXPECT_EQ(game.TextOf("textId-" + id), reached ? a.Name() : "BLOCKED") << id;
        const engine::Color icon = game.Object("imgId-" + id).Image()->color;
        EXPECT_EQ(icon.r, reached ? 1.0f : 0.0f) << id;
    }
    EXPECT_EQ(game.TextOf("textId-100"), "100x wins");
    EXPECT_EQ(game.TextOf("textId-101"), "BLOCKED");
    EXPECT_EQ(game.Object("imgId-104").Image()->sprite, "Achievements/tropheu05");
    EXPECT_EQ(game.Object("imgId-110").Image()->sprite, "Achievements/tropheu05");
    EXPECT_EQ(game.Object("imgBackId-106").Image()->color.b, 1.0f);

    game.Click("btnAbaMedals");
    EXPECT_EQ(ChildNames(game, "PanelAchievement").size(), 6u);
    EXPECT_EQ(game.Object("imgId-201").Image()->sprite, "Achievements/medals201");
    EXPECT_FALSE(game.Object("btnAbaMedals").Button()->interactable);
    EXPECT_TRUE(game.Object("btnAbaTropheus").Button()->interactable);
}

}  // namespace
