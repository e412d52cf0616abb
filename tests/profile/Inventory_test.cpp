/*
 * Checks which owned avatars and decks are offered for swapping and what putting one into use
 * does. Collector buys through Store, so the order of the purchases decides what is in use.
 * PutIntoUse changes the user it gets and returns the id of the item it put down, or nullopt when
 * nothing changed.
 */
#include "profile/Inventory.h"

#include <gtest/gtest.h>

#include "profile/ProfileFolder.h"
#include "profile/Store.h"

namespace truco {
namespace {

class InventoryTest : public ProfileFolder {
  protected:
    static std::vector<int> Ids(const std::vector<const ItemStore*>& items) {
        std::vector<int> ids;
        for (const ItemStore* item : items)
            ids.push_back(item->Id);
        return ids;
    }

    // A profile that bought avatars 5 and 6 and deck 104, in that order.
    static User Collector() {
        User user;
        user.EarnGems(200);
        Store store;
        store.PurchaseItem(user, 5);
        store.PurchaseItem(user, 6);
        store.PurchaseItem(user, 104);
        return user;
    }
};

TEST_F(InventoryTest, ANewProfileHasNothingToSwap) {
    User user;
    EXPECT_TRUE(Inventory::AvailableAvatars(user).empty());
    EXPECT_TRUE(Inventory::AvailableDecks(user).empty());
}

TEST_F(InventoryTest, ListsOwnedItemsNotInUseInProfileOrder) {
    const User user = Collector();
    // Avatar 6 was bought last and is in use, so starter 0 and avatar 5 remain, in profile order.
    EXPECT_EQ(Ids(Inventory::AvailableAvatars(user)), (std::vector<int>{0, 5}));
    EXPECT_EQ(Ids(Inventory::AvailableDecks(user)), (std::vector<int>{100}));
}

TEST_F(InventoryTest, PuttingAnItemIntoUsePutsTheOneOfItsKindDown) {
    User user = Collector();
    EXPECT_EQ(Inventory::PutIntoUse(user, 0), 6);
    EXPECT_EQ(user.CurrentAvatarName(), "Basico");
    EXPECT_EQ(Ids(Inventory::AvailableAvatars(user)), (std::vector<int>{5, 6}));
    EXPECT_EQ(user.CurrentDeckName(), "Cards2;Black") << "the deck stays";

    EXPECT_EQ(Inventory::PutIntoUse(user, 100), 104);
    EXPECT_EQ(user.CurrentDeckName(), "Cards0;Black");
    EXPECT_EQ(user.CurrentAvatarName(), "Basico") << "the avatar stays";
}

TEST_F(InventoryTest, UnknownItemsOrNoItemInUseChangeNothing) {
    User user = Collector();
    const User before = user;
    EXPECT_EQ(Inventory::PutIntoUse(user, 42), std::nullopt);
    EXPECT_EQ(user, before);
    // With every item down there is none to swap out, so even the owned avatar 5 is turned down.
    for (auto& item : user.Items())
        item->Status = StatusItem::Available;
    // Copied after the statuses were cleared, so the comparison below covers only the second call.
    const User allDown = user;
    EXPECT_EQ(Inventory::PutIntoUse(user, 5), std::nullopt);
    EXPECT_EQ(user, allDown);
}

}  // namespace
}  // namespace truco
