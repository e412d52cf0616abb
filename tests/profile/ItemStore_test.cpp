/*
 * Checks the rules shared by the four item classes: the status a new item starts with, the order
 * in which bad arguments are reported, and cloning with equality. The short constructors make free
 * starter items that are already in use, while the longer ones make catalogue items and validate
 * their arguments. Equality takes the concrete class into account as well as the fields.
 */
#include "profile/ItemStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/GameException.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/PackCoin.h"
#include "profile/PackGem.h"

namespace truco {
namespace {

TEST(ItemStore, StarterConstructorMakesAFreeItemInUse) {
    const Character avatar(0, "Basico", "Basic");
    EXPECT_EQ(avatar.Id, 0);
    EXPECT_EQ(avatar.Name, "Basico");
    EXPECT_FALSE(avatar.Premium);
    EXPECT_EQ(avatar.Price, 0);
    EXPECT_EQ(avatar.Status, StatusItem::Selected);
    EXPECT_EQ(avatar.Color, "Basic");
    const CustomDeck deck(100, "Cards0", "Black");
    EXPECT_EQ(deck.Status, StatusItem::Selected);
    EXPECT_EQ(deck.Color, "Black");
}

TEST(ItemStore, StoreConstructorsSetStatusByKind) {
    const Character avatar(5, "Snowman", true, 50, "Basic");
    // Avatars must be bought before use, whereas the packs below are consumable: they grant an
    // amount and are not kept as owned items.
    EXPECT_EQ(avatar.Status, StatusItem::NotPurchased);
    EXPECT_TRUE(avatar.Premium);
    EXPECT_EQ(avatar.Price, 50);
    const PackGem gems(200, "CoinsToGems1", false, 100, 1);
    EXPECT_EQ(gems.Status, StatusItem::Consumable);
    EXPECT_EQ(gems.Amount, 1);
    const PackCoin coins(206, "GemsToCoins1", false, 180, 1, "Blue");
    EXPECT_EQ(coins.Status, StatusItem::Consumable);
    EXPECT_EQ(coins.Amount, 1);
    EXPECT_EQ(coins.Color, "Blue");
    EXPECT_EQ(coins.ClassName(), "PackCoin");
}

TEST(ItemStore, StoreConstructorsCheckIdThenNameThenPrice) {
    using Make = std::function<void(int, std::string, int)>;
    // Wrapping each constructor in the same signature lets one case table run against all four
    // classes. The remaining arguments are fixed and valid, so only id, name or price can cause a
    // refusal.
    const Make makers[] = {
        [](int id, std::string name, int price) { Character(id, name, true, price, "Basic"); },
        [](int id, std::string name, int price) { CustomDeck(id, name, false, price, "Red"); },
        [](int id, std::string name, int price) { PackGem(id, name, false, price, 1); },
        [](int id, std::string name, int price) { PackCoin(id, name, true, price, 1, "Gold"); },
    };
    struct Case {
        int id;
        const char* name;
        int price;
        const char* message;  // nullptr: accepted
    };
    // Cases with several faults pin the order of the checks: -1, "Ni", -5 breaks all three rules
    // and must report the id, while 1, "Ni", -5 must report the name. Id 0 and price 0 are the
    // lowest values accepted.
    const Case cases[] = {
        {-1, "Ninja", 10, "Invalid Id"},
        {-1, "Ni", -5, "Invalid Id"},
        {1, "Ni", -5, "Invalid name"},
        {1, "", 10, "Invalid name"},
        {1, "Ninja", -1, "Invalid price"},
        {0, "Abc", 0, nullptr},
        // Three characters, six bytes: names are measured in characters.
        {1, "\xc3\xa9\xc3\xa9\xc3\xa9", 0, nullptr},
        {1, "\xc3\xa9\xc3\xa9", 0, "Invalid name"},
    };
    for (const Make& make : makers) {
        for (const Case& c : cases) {
            if (c.message == nullptr) {
                EXPECT_NO_THROW(make(c.id, c.name, c.price)) << c.name;
                continue;
            }
            try {
                make(c.id, c.name, c.price);
                // Reached only if the constructor did not throw. ADD_FAILURE records the failure
                // without leaving the loop, so the remaining cases still run.
                ADD_FAILURE() << "accepted " << c.id << " " << c.name << " " << c.price;
            } catch (const GameException& error) {
                EXPECT_STREQ(error.what(), c.message);
            }
        }
    }
}

TEST(ItemStore, CloneKeepsTheConcreteClassAndEveryField) {
    ItemList items;
    items.push_back(std::make_unique<Character>(5, "Snowman", true, 50, "Basic"));
    items.push_back(std::make_unique<CustomDeck>(104, "Cards2", true, 15, "Black"));
    items.push_back(std::make_unique<PackGem>(201, "CoinsToGems2", false, 1000, 10));
    items.push_back(std::make_unique<PackCoin>(204, "GemsToCoins2", true, 10, 1000, "Gold"));
    const ItemList copies = CloneItems(items);
    ASSERT_EQ(copies.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A clone must be a separate object; the same pointer would pass the equality check below
        // without proving a copy.
        EXPECT_NE(copies[i].get(), items[i].get());
        EXPECT_TRUE(copies[i]->Equals(*items[i])) << items[i]->ClassName();
    }
    // A coin pack is a gem pack too, but not an equal one.
    const PackGem gems(204, "GemsToCoins2", true, 10, 1000);
    // Asked in both directions, because a check that only tests whether the other item is a gem
    // pack would accept the coin pack from this side.
    EXPECT_FALSE(gems.Equals(*items[3]));
    EXPECT_FALSE(items[3]->Equals(gems));
    // Id, name, premium flag, price and color all match the avatar, so only the class can tell
    // them apart.
    EXPECT_FALSE(CustomDeck(5, "Snowman", true, 50, "Basic").Equals(*items[0]));
}

}  // namespace
}  // namespace truco
