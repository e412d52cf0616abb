/*
 * Checks the shop from its catalogue to the saved profile. Stored prepares balances and writes
 * them to disk; PurchaseItem then changes the User it is given and saves it, which the tests
 * confirm by loading the profile again. AvailableItems takes no user: it narrows the store's own
 * list using the saved profile, so purchases must be on disk before it is called. Refusals arrive
 * as GameException, and Refusal turns them into text to compare.
 */
#include "profile/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/GameException.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/DataUser.h"
#include "profile/PackCoin.h"
#include "profile/PackGem.h"
#include "profile/ProfileFolder.h"

namespace truco {
namespace {

class StoreTest : public ProfileFolder {
  protected:
    // A stored profile with the given balances and one blue coin.
    static User Stored(int gold, int gems) {
        User user = DataUser::Load();
        // Balances are emptied before the wanted amounts are added, because the loaded profile may
        // already hold coins and gems from a new profile or an earlier purchase in the same test.
        user.SpendCoinGold(user.CoinsGold());
        user.SpendGems(user.Gems());
        user.SpendCoinBlue(user.CoinsBlue() - 1);
        user.EarnCoinGold(gold);
        user.EarnGems(gems);
        // Saved as well as returned, so the file and the object agree before the purchase under
        // test.
        DataUser::Save(user);
        return user;
    }

    static std::string Refusal(Store& store, User& user, int id) {
        try {
            store.PurchaseItem(user, id);
        } catch (const GameException& error) {
            return error.what();
        }
        // A purchase that goes through yields this text, so an expected refusal that does not
        // happen shows up as a plain mismatch.
        return "bought";
    }

    static std::vector<int> Ids(const Store& store) {
        std::vector<int> ids;
        for (const auto& item : store.Items())
            ids.push_back(item->Id);
        return ids;
    }
};

TEST_F(StoreTest, CatalogueInOrder) {
    const Store store;
    const auto& items = store.Items();
    // 36 avatars, 36 decks and 9 packs. ASSERT stops the test on a wrong size, since the rows
    // below index up to 80.
    ASSERT_EQ(items.size(), 36U + 36U + 9U);
    std::vector<int> expected;
    for (int id = 1; id <= 36; ++id)
        expected.push_back(id);
    for (int id = 101; id <= 136; ++id)
        expected.push_back(id);
    for (int id = 200; id <= 208; ++id)
        expected.push_back(id);
    EXPECT_EQ(Ids(store), expected);

    struct Row {
        std::size_t index;
        const char* className;
        const char* name;
        const char* color;  // Color of avatars, decks and coin packs
        bool premium;
        int price;
        int amount;  // packs only
    };
    // Index is the position in the catalogue, not the id: index 4 is avatar 5, index 39 is deck
    // 104 and index 72 is pack 200. The rows sample the points where name, color, currency or
    // price changes.
    const Row rows[] = {
        {0, "Character", "Ninja", "Basic", true, 50, 0},
        {4, "Character", "Snowman", "Basic", true, 50, 0},
        {8, "Character", "Prisioner", "Basic", true, 50, 0},
        {10, "Character", "Alien", "Basic", true, 50, 0},
        {11, "Character", "Judge", "Basic", true, 50, 0},
        {12, "Character", "Common0", "Basic", false, 250, 0},
        {23, "Character", "Common11", "Basic", false, 250, 0},
        {24, "Character", "Split0", "Basic", false, 1000, 0},
        {35, "Character", "Split11", "Basic", false, 1000, 0},
        {36, "CustomDeck", "Cards1", "Grey", false, 500, 0},
        {38, "CustomDeck", "Cards1", "Red", false, 500, 0},
        {39, "CustomDeck", "Cards2", "Black", true, 15, 0},
        {42, "CustomDeck", "Cards3", "Black", true, 20, 0},
        {47, "CustomDeck", "Cards4", "Golden", true, 30, 0},
        {48, "CustomDeck", "Cards4", "Art0", true, 60, 0},
        {71, "CustomDeck", "Cards4", "Art23", true, 60, 0},
        {72, "PackGem", "CoinsToGems1", nullptr, false, 100, 1},
        {74, "PackGem", "CoinsToGems3", nullptr, false, 10000, 100},
        {75, "PackCoin", "GemsToCoins1", "Gold", true, 1, 100},
        {77, "PackCoin", "GemsToCoins3", "Gold", true, 100, 10000},
        {78, "PackCoin", "GemsToCoins1", "Blue", false, 180, 1},
        {79, "PackCoin", "GemsToCoins2", "Blue", true, 15, 10},
        {80, "PackCoin", "GemsToCoins3", "Blue", true, 120, 100},
    };
    for (const Row& row : rows) {
        const ItemStore& item = *items[row.index];
        EXPECT_EQ(item.ClassName(), row.className) << item.Id;
        EXPECT_EQ(item.Name, row.name) << item.Id;
        EXPECT_EQ(item.Premium, row.premium) << item.Id;
        EXPECT_EQ(item.Price, row.price) << item.Id;
        // Color is read through the concrete class. Gem packs match none of the three color casts,
        // so their null color is never compared.
        if (const auto* avatar = dynamic_cast<const Character*>(&item)) {
            EXPECT_EQ(avatar->Color, row.color);
        }
        if (const auto* deck = dynamic_cast<const CustomDeck*>(&item)) {
            EXPECT_EQ(deck->Color, row.color);
        }
        if (const auto* coins = dynamic_cast<const PackCoin*>(&item)) {
            EXPECT_EQ(coins->Color, row.color);
        }
        // Coin packs derive from gem packs, so this cast checks the amount of both kinds.
        if (const auto* gems = dynamic_cast<const PackGem*>(&item)) {
            EXPECT_EQ(gems->Amount, row.amount);
        }
        // A positive amount marks a row as a pack; avatars and decks have 0 and start unpurchased.
        EXPECT_EQ(item.Status, row.amount > 0 ? StatusItem::Consumable : StatusItem::NotPurchased);
    }
}

TEST_F(StoreTest, ToStringHasOneLinePerItem) {
    const std::string text = Store().ToString();
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // first line.
    EXPECT_EQ(text.rfind("1, Ninja, True, 50\n", 0), 0U);
    // The leading newline ties the match to the start of a line.
    EXPECT_NE(text.find("\n13, Common0, False, 250\n"), std::string::npos);
    EXPECT_NE(text.find("\n206, GemsToCoins1, False, 180\n"), std::string::npos);
    // 81 newlines for 81 items means the last line ends with one too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 81);
}

TEST_F(StoreTest, PurchasesPayInTheirCurrencyAndGrantTheirAmount) {
    struct Case {
        int id;
        int gold, gems;  // balances before
        int goldAfter, gemsAfter, blueAfter;
    };
    // Premium items cost gems and the others gold. Pack 203 turns 1 gem into 100 gold, pack 207
    // turns 15 gems into 10 blue coins on top of the one held, and deck 101 takes 500 of 777 gold
    // and leaves the 3 gems alone.
    const Case cases[] = {
        {200, 100, 0, 0, 1, 1},     {201, 1000, 0, 0, 10, 1}, {203, 0, 1, 100, 0, 1},
        {205, 0, 100, 10000, 0, 1}, {206, 180, 0, 0, 0, 2},   {207, 0, 15, 0, 0, 11},
        {208, 0, 120, 0, 0, 101},   {13, 250, 0, 0, 0, 1},    {5, 0, 50, 0, 0, 1},
        {104, 0, 15, 0, 0, 1},      {101, 777, 3, 277, 3, 1},
    };
    // The profile on disk carries over between cases. Stored resets the balances but not the
    // items, so each avatar or deck may appear only once in the table.
    for (const Case& c : cases) {
        User user = Stored(c.gold, c.gems);
        Store store;
        store.PurchaseItem(user, c.id);
        EXPECT_EQ(user.CoinsGold(), c.goldAfter) << c.id;
        EXPECT_EQ(user.Gems(), c.gemsAfter) << c.id;
        EXPECT_EQ(user.CoinsBlue(), c.blueAfter) << c.id;
        EXPECT_EQ(DataUser::Load(), user) << c.id << ": the purchase is saved";
    }
}

TEST_F(StoreTest, ARefusedPurchaseChangesNothing) {
    User user = DataUser::Load();  // 50 gold coins, 2 gems
    const User before = user;
    Store store;
    // Pack 200 costs 100 gold against 50 held, and avatar 1 costs 50 gems against 2.
    EXPECT_EQ(Refusal(store, user, 200), "You can't purchase the item.");
    EXPECT_EQ(Refusal(store, user, 13), "You can't purchase the item.");
    EXPECT_EQ(Refusal(store, user, 1), "You can't purchase the item.");
    EXPECT_EQ(Refusal(store, user, 3), "You can't purchase the item.");
    // These ids lie below the avatars, between avatars and decks, and past the last pack.
    EXPECT_EQ(Refusal(store, user, 0), "Failed - Item not found.");
    EXPECT_EQ(Refusal(store, user, 99), "Failed - Item not found.");
    EXPECT_EQ(Refusal(store, user, 209), "Failed - Item not found.");
    EXPECT_EQ(user, before);
    EXPECT_EQ(DataUser::Load(), before);

    // Brings the gold to exactly 100, the price of pack 200: a balance equal to the price is
    // enough, and the earlier refusals did not spoil the store or the user.
    user.EarnCoinGold(50);
    store.PurchaseItem(user, 200);
    EXPECT_EQ(user.Gems(), 3);
}

TEST_F(StoreTest, BoughtAvatarsAndDecksAreInUseAtOnce) {
    // Exactly the 15 gems for the deck plus the 50 for the avatar, so both purchases must succeed
    // and leave 0.
    User user = Stored(0, 65);
    Store store;
    store.PurchaseItem(user, 104);
    store.PurchaseItem(user, 5);
    ASSERT_EQ(user.Items().size(), 4U);
    // The two starter items come first. Each was put down when an item of its own kind was bought,
    // and the purchases follow in buying order.
    EXPECT_EQ(user.Items()[0]->Status, StatusItem::Available);
    EXPECT_EQ(user.Items()[1]->Status, StatusItem::Available);
    EXPECT_EQ(user.Items()[2]->ClassName(), "CustomDeck");
    EXPECT_EQ(user.Items()[2]->Status, StatusItem::Selected);
    EXPECT_EQ(user.Items()[3]->ClassName(), "Character");
    EXPECT_EQ(user.Items()[3]->Status, StatusItem::Selected);
    EXPECT_EQ(user.CurrentAvatarName(), "Snowman");
    EXPECT_EQ(user.CurrentDeckName(), "Cards2;Black");
    EXPECT_EQ(user.Gems(), 0);
    EXPECT_EQ(DataUser::Load(), user);
}

TEST_F(StoreTest, OwnedItemsLeaveTheCatalogueButPacksStay) {
    User user = Stored(10000, 200);
    Store store;
    store.PurchaseItem(user, 104);
    store.PurchaseItem(user, 5);
    store.PurchaseItem(user, 203);
    // Narrows the catalogue in place; until this call the bought deck and avatar are still listed.
    store.AvailableItems();
    const auto ids = Ids(store);
    // Only the deck and the avatar go. Pack 203 was bought too but stays on sale.
    EXPECT_EQ(ids.size(), 81U - 2U);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 104), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 203), 1);
    store.AvailableItems();
    EXPECT_EQ(Ids(store), ids) << "a second call removes nothing more";
    EXPECT_EQ(Refusal(store, user, 104), "Failed - Item not found.");
    // Buying the same pack again must still work; an exception here would fail the test.
    store.PurchaseItem(user, 203);
}

TEST_F(StoreTest, AnOwnedAvatarIsNotSoldTwiceEvenBeforeTheCatalogueIsNarrowed) {
    User user = Stored(0, 100);
    Store store;
    store.PurchaseItem(user, 5);
    const User after = user;
    // 50 of the 100 gems are left, enough for a second Snowman, so the refusal comes from
    // ownership and not from the balance.
    EXPECT_EQ(Refusal(store, user, 5), "Failed - Item not found.");
    EXPECT_EQ(user, after);
}

TEST_F(StoreTest, AvailableItemsFailsWhenTheProfileCannotBeRead) {
    DataUser::Load();
    // Replaces the saved profile with bytes that cannot be read as one. Creating the Store still
    // works; only AvailableItems needs the file.
    WriteProfileFile({0xFF, 0x00});
    Store store;
    EXPECT_THROW(store.AvailableItems(), GameException);
    // The failed call must leave the full catalogue in place, not a partly narrowed one.
    EXPECT_EQ(store.Items().size(), 81U);
}

}  // namespace
}  // namespace truco
