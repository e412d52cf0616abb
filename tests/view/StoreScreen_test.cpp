/*
 * Drives the store scene by clicking objects by name and checks three things against each other:
 * the list of entries, the labels and the stored profile. A test that needs known balances starts
 * the game, writes them with SetBalances and only then calls OpenStore, which starts the game
 * again and enters the store from the menu. Buy then goes through the item panel, and the results
 * are read from the balance labels, the entries left for sale and the profile loaded from storage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/DataUser.h"
#include "view/UIViewTestKit.h"

namespace {

using shelltest::GameRun;
using shelltest::ShellTest;
using truco::DataUser;
using truco::UIView;
using truco::User;

// The ids the store's list shows, in order.
std::vector<int> ListedIds(GameRun& game) {
    std::vector<int> ids;
    for (const engine::GameObject* entry : game.Object("PanelItems").Children()) {
        const std::string& name = entry->Name();
        // The id is what follows the last dash, so a name ending in "-13" gives 13. Without a
        // dash, npos + 1 wraps to 0 and the whole name is parsed, which makes stoi throw unless it
        // starts with a number.
        ids.push_back(std::stoi(name.substr(name.rfind('-') + 1)));
    }
    return ids;
}

// Both ends are included, so Range(1, 12) is one full page of twelve ids.
std::vector<int> Range(int from, int to) {
    std::vector<int> ids;
    for (int id = from; id <= to; ++id) {
        ids.push_back(id);
    }
    return ids;
}

// Gives the stored profile these balances before the store opens.
void SetBalances(int gold, int gems) {
    User user = DataUser::Load();
    // Spending exactly what the profile holds brings both balances to zero, so the amounts earned
    // below become the balances instead of adding to them.
    user.SpendCoinGold(user.CoinsGold());
    user.SpendGems(user.Gems());
    user.EarnCoinGold(gold);
    user.EarnGems(gems);
    DataUser::Save(user);
}

// Finds the selected item of one kind by its dynamic type, since the profile keeps all kinds in
// one list. The result is null when none is selected, and it points into the user's items, so the
// User must outlive it.
template <class Item>
const Item* InUse(const User& user) {
    for (const auto& item : user.Items()) {
        if (const auto* found = dynamic_cast<const Item*>(item.get());
            found != nullptr && found->Status == truco::StatusItem::Selected) {
            return found;
        }
    }
    return nullptr;
}

class StoreScreenTest : public ShellTest {
  protected:
    GameRun& OpenStore() {
        auto& game = Start();
        game.Click("btnStore");
        EXPECT_EQ(game.View().CurrentScene, UIView::SCENE_STORE);
        return game;
    }
    // The entry must be on the tab and page now shown. Whether the purchase went through is left
    // to the caller to check, because a refused one leaves the panel open.
    void Buy(GameRun& game, int id) {
        game.Click("btnItemStoreId-" + std::to_string(id));
        game.Click("btnConfirmPurchase");
    }
};

TEST_F(StoreScreenTest, TheTabsShowTheirPagesOfTwelveAndTurnRound) {
    auto& game = OpenStore();
    EXPECT_EQ(game.TextOf("textTitleScene"), truco::Translate::TitleStore());
    EXPECT_EQ(ListedIds(game), Range(1, 12));
    EXPECT_TRUE(game.Object("PanelBtnPages").IsShown());
    EXPECT_FALSE(game.Object("btnAbaAvatar").Button()->interactable);

    struct Step {
        const char* click;
        std::vector<int> shown;
    };
    // The steps build on each other. Next on the last deck page (125 to 136) wraps to 101 to 112,
    // and previous wraps back; going back to the avatars starts at page one, from where previous
    // wraps to 25 to 36.
    const std::vector<Step> steps = {
        {"btnNextPage", Range(13, 24)},
        // The deck tab keeps the page of the avatar tab.
        {"btnAbaDeck", Range(113, 124)},
        {"btnNextPage", Range(125, 136)},
        {"btnNextPage", Range(101, 112)},
        {"btnPreviousPage", Range(125, 136)},
        {"btnAbaAvatar", Range(1, 12)},
        {"btnPreviousPage", Range(25, 36)},
        {"btnAbaGem", Range(200, 208)},
    };
    for (const Step& step : steps) {
        game.Click(step.click);
        EXPECT_EQ(ListedIds(game), step.shown) << "after " << step.click;
    }
    // The nine gem packs fit on one page, so there is nothing to turn.
    EXPECT_FALSE(game.Object("PanelBtnPages").IsShown());
}

TEST_F(StoreScreenTest, TheItemPanelShowsTheEntrysPictureAndPrice) {
    struct Case {
        const char* tab;
        int id;
        const char* title;
        const char* priceIcon;
        const char* price;
    };
    const std::vector<Case> cases = {
        {"btnAbaAvatar", 5, "ITEM-05", "Coins/ruby", "x 50"},
        {"btnAbaDeck", 101, "ITEM-101", "Coins/coin", "x 500"},
        {"btnAbaGem", 206, "ITEM-206", "Coins/coin", "x 180"},
    };
    auto& game = OpenStore();
    for (const Case& c : cases) {
        // The tab already open has its button disabled, as the avatar tab has when the store
        // opens, so it is not clicked again.
        if (game.Object(c.tab).Button()->interactable) {
            game.Click(c.tab);
        }
        game.Click("btnItemStoreId-" + std::to_string(c.id));
        EXPECT_TRUE(game.Object("PanelDetailsItem").IsShown());
        EXPECT_EQ(game.TextOf("textTitleItem"), c.title);
        EXPECT_EQ(game.Object("imgDetailsPrice").Image()->sprite, c.priceIcon);
        EXPECT_EQ(game.TextOf("textDetailsPrice"), c.price);
        EXPECT_EQ(game.TextOf("textMsgDetails"), "Would you like to buy this item?");
        EXPECT_EQ(game.Object("imgDetailsItem").Image()->sprite,
                  game.Object("imgItemId-" + std::to_string(c.id)).Image()->sprite);
        game.Click("btnCancelPurchase");
        EXPECT_FALSE(game.Object("PanelDetailsItem").IsShown());
    }
    EXPECT_EQ(game.Object("imgItemId-206").Image()->sprite, "Coins/GemsToCoins1Blue");
}

TEST_F(StoreScreenTest, PurchasesChangeTheBalancesAndStayAfterARestart) {
    Start();
    // Gold goes from 300 to 50 with the avatar (250) and to 150 with the pack (100 more); gems go
    // from 70 to 10 with the deck (60) and to 9 with the pack (1).
    SetBalances(300, 70);
    auto& game = OpenStore();
    EXPECT_EQ(game.TextOf("textGoldCoin"), "x 300");
    // An avatar for gold coins, on the second page.
    game.Click("btnNextPage");
    Buy(game, 13);
    EXPECT_FALSE(game.Object("PanelDetailsItem").IsShown());
    EXPECT_EQ(game.TextOf("textGoldCoin"), "x 50");
    EXPECT_EQ(game.engine.Find("btnItemStoreId-13"), nullptr);
    // A deck for gems.
    game.Click("btnAbaDeck");
    Buy(game, 113);
    EXPECT_EQ(game.TextOf("textGem"), "x 10");
    EXPECT_EQ(game.engine.Find("btnItemStoreId-113"), nullptr);
    // A pack stays for sale.
    game.Click("btnAbaGem");
    Buy(game, 203);
    EXPECT_EQ(game.TextOf("textGem"), "x 9");
    EXPECT_EQ(game.TextOf("textGoldCoin"), "x 150");
    EXPECT_NE(game.engine.Find("btnItemStoreId-203"), nullptr);

    // This starts the game a second time, so the checks below cover what was saved and not only
    // what the first run displayed.
    auto& again = OpenStore();
    const User stored = DataUser::Load();
    EXPECT_EQ(stored.CoinsGold(), 150);
    EXPECT_EQ(stored.Gems(), 9);
    ASSERT_NE(InUse<truco::Character>(stored), nullptr);
    EXPECT_EQ(InUse<truco::Character>(stored)->Id, 13);
    ASSERT_NE(InUse<truco::CustomDeck>(stored), nullptr);
    EXPECT_EQ(InUse<truco::CustomDeck>(stored)->Id, 113);
    // What is owned is no longer for sale.
    again.Click("btnNextPage");
    // The second page now has eleven entries: the place of 13 is not filled by 25 from the page
    // after it.
    EXPECT_EQ(ListedIds(again), Range(14, 24));
}

TEST_F(StoreScreenTest, APurchaseRefusedForLackOfMoneyChangesNothing) {
    Start();
    // Each balance is one short of a price: avatar 13 costs 250 gold and avatar 5 costs 50 gems.
    SetBalances(249, 49);
    auto& game = OpenStore();
    // Comparing the whole serialized profile also catches a change in the owned or selected items,
    // which the balance labels would not show.
    const std::vector<std::uint8_t> before = DataUser::Serialize(DataUser::Load());
    for (const int id : {5, 13}) {
        if (id == 13) {
            game.Click("btnNextPage");
        }
        Buy(game, id);
        EXPECT_TRUE(game.Object("PanelDetailsItem").IsShown());
        EXPECT_EQ(game.TextOf("textMsgDetails"), "You can't purchase the item.");
        EXPECT_NE(game.engine.Find("btnItemStoreId-" + std::to_string(id)), nullptr);
        EXPECT_EQ(game.Sfx().Sfx->PlayingClip(), truco::SfxController::CLIP_NOT_OK) << id;
        // The refusal keeps the panel open, so it is closed before the next entry is tried.
        game.Click("btnCancelPurchase");
    }
    EXPECT_EQ(game.TextOf("textGoldCoin"), "x 249");
    EXPECT_EQ(game.TextOf("textGem"), "x 49");
    EXPECT_EQ(DataUser::Serialize(DataUser::Load()), before);
}

}  // namespace
