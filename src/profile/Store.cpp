/*
 * Fills a catalogue with fixed rows and sells from it. The constructor adds avatars, decks and
 * packs under Ids that do not overlap; AvailableItems may then remove what a profile owns, and
 * PurchaseItem finds an item by Id, checks ownership and balance, charges, grants and saves.
 * Nothing in the profile changes until the checks have passed. The catalogue's own items stay as
 * they are: a buyer gets a clone.
 */
#include "profile/Store.h"

#include <algorithm>
#include <memory>

#include "model/GameException.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/DataUser.h"
#include "profile/PackCoin.h"
#include "profile/PackGem.h"

namespace truco {
namespace {

// Values for an item's premium flag, which picks the balance that pays; PackCoin::GOLD and
// PackCoin::BLUE name the coins a pack grants.
constexpr bool GEMS = true;
constexpr bool GOLD = false;

void AddAvatars(ItemList& items) {
    const char* named[] = {"Ninja", "Pirate", "Robot",     "Astronaut", "Snowman", "Clown",
                           "Queen", "King",   "Prisioner", "Cop",       "Alien",   "Judge"};
    // The named avatars take Ids 1 to 12, the Common ones 13 to 24 and the Split ones 25 to 36.
    // Ownership is matched by Id, so a name inserted in the middle would shift the Ids that
    // profiles already hold, and a thirteenth would collide with Common0.
    int id = 1;
    for (const char* name : named)
        items.push_back(std::make_unique<Character>(id++, name, GEMS, 50, "Basic"));
    for (int n = 0; n < 12; ++n)
        items.push_back(
            std::make_unique<Character>(13 + n, "Common" + std::to_string(n), GOLD, 250, "Basic"));
    for (int n = 0; n < 12; ++n)
        items.push_back(
            std::make_unique<Character>(25 + n, "Split" + std::to_string(n), GOLD, 1000, "Basic"));
}

void AddDecks(ItemList& items) {
    struct Row {
        const char* name;
        const char* color;
        bool premium;
        int price;
    };
    constexpr Row ROWS[] = {
        {"Cards1", "Grey", GOLD, 500},  {"Cards1", "Blue", GOLD, 500},
        {"Cards1", "Red", GOLD, 500},   {"Cards2", "Black", GEMS, 15},
        {"Cards2", "Purple", GEMS, 15}, {"Cards2", "Orange", GEMS, 15},
        {"Cards3", "Black", GEMS, 20},  {"Cards3", "Blue", GEMS, 20},
        {"Cards3", "Red", GEMS, 20},    {"Cards4", "Black", GEMS, 30},
        {"Cards4", "Blue", GEMS, 30},   {"Cards4", "Golden", GEMS, 30},
    };
    // The twelve rows take 101 to 112 in order, so the loop below starts at 113. Deck names
    // repeat; the Id tells them apart.
    int id = 101;
    for (const Row& row : ROWS)
        items.push_back(
            std::make_unique<CustomDeck>(id++, row.name, row.premium, row.price, row.color));
    for (int n = 0; n < 24; ++n)
        items.push_back(
            std::make_unique<CustomDeck>(113 + n, "Cards4", GEMS, 60, "Art" + std::to_string(n)));
}

void AddPacks(ItemList& items) {
    items.push_back(std::make_unique<PackGem>(200, "CoinsToGems1", GOLD, 100, 1));
    items.push_back(std::make_unique<PackGem>(201, "CoinsToGems2", GOLD, 1000, 10));
    items.push_back(std::make_unique<PackGem>(202, "CoinsToGems3", GOLD, 10000, 100));
    items.push_back(std::make_unique<PackCoin>(203, "GemsToCoins1", GEMS, 1, 100, PackCoin::GOLD));
    items.push_back(
        std::make_unique<PackCoin>(204, "GemsToCoins2", GEMS, 10, 1000, PackCoin::GOLD));
    items.push_back(
        std::make_unique<PackCoin>(205, "GemsToCoins3", GEMS, 100, 10000, PackCoin::GOLD));
    // Paid in gold although named like the gem packs: the name only picks the picture.
    items.push_back(std::make_unique<PackCoin>(206, "GemsToCoins1", GOLD, 180, 1, PackCoin::BLUE));
    items.push_back(std::make_unique<PackCoin>(207, "GemsToCoins2", GEMS, 15, 10, PackCoin::BLUE));
    items.push_back(
        std::make_unique<PackCoin>(208, "GemsToCoins3", GEMS, 120, 100, PackCoin::BLUE));
}

bool Owns(const User& u, int idItem) {
    return std::any_of(u.Items().begin(), u.Items().end(),
                       [idItem](const auto& item) { return item->Id == idItem; });
}

}  // namespace

Store::Store() {
    AddAvatars(_items);
    AddDecks(_items);
    AddPacks(_items);
}

// Copies the items themselves, so narrowing one catalogue leaves the other whole.
Store::Store(const Store& other) : _items(CloneItems(other._items)) {}

Store& Store::operator=(const Store& other) {
    if (this != &other)
        _items = CloneItems(other._items);
    return *this;
}

void Store::AvailableItems() {
    AvailableItems(DataUser::Load());
}

void Store::AvailableItems(const User& owner) {
    // Owned items missing from the catalogue, such as the starter Ids 0 and 100, are passed over.
    // Nothing here puts an erased item back, so Find throws for it from then on.
    for (const auto& owned : owner.Items()) {
        const auto found = std::find_if(_items.begin(), _items.end(), [&owned](const auto& item) {
            return item->Id == owned->Id;
        });
        if (found != _items.end())
            _items.erase(found);
    }
}

const ItemStore& Store::Find(int idItem) const {
    const auto found = std::find_if(_items.begin(), _items.end(),
                                    [idItem](const auto& item) { return item->Id == idItem; });
    if (found == _items.end())
        throw GameException("Failed - Item not found.");
    // The reference points into the catalogue and is valid only until that item is removed.
    return **found;
}

bool Store::AllowPurchase(const User& u, int idItem) const {
    const ItemStore& item = Find(idItem);
    // A balance equal to the price is enough.
    const int balance = item.Premium ? u.Gems() : u.CoinsGold();
    return balance >= item.Price;
}

void Store::PurchaseItem(User& u, int idItem) {
    const ItemStore& item = Find(idItem);
    // An avatar or deck already owned is no longer for sale, even before the catalogue
    // was narrowed: buying it again would only take the price a second time.
    if (item.Status != StatusItem::Consumable && Owns(u, idItem))
        throw GameException("Failed - Item not found.");
    if (!AllowPurchase(u, idItem))
        throw GameException("You can't purchase the item.");

    if (item.Premium)
        u.SpendGems(item.Price);
    else
        u.SpendCoinGold(item.Price);

    if (item.Status == StatusItem::Consumable) {
        // PackCoin derives from PackGem, so coins are tested first; the gem test alone would match
        // coin packs too. With 12 gems, pack 204 takes 10, leaves 2 and adds 1000 gold coins.
        const auto* coins = dynamic_cast<const PackCoin*>(&item);
        if (coins != nullptr && coins->Color == PackCoin::GOLD)
            u.EarnCoinGold(coins->Amount);
        else if (coins != nullptr && coins->Color == PackCoin::BLUE)
            u.EarnCoinBlue(coins->Amount);
        else if (const auto* gems = dynamic_cast<const PackGem*>(&item))
            u.EarnGems(gems->Amount);
    } else {
        auto bought = item.Clone();
        bought->Status = StatusItem::Available;
        // The list may move its pointers when it grows, but the item itself stays put, so the
        // reference holds. PutIntoUse then raises it to Selected and puts the one of its kind in
        // use down to Available.
        ItemStore& owned = *u.Items().emplace_back(std::move(bought));
        u.PutIntoUse(owned);
    }
    // Saved last, so the charge and the grant reach the file together.
    DataUser::Save(u);
}

std::string Store::ToString() const {
    std::string text;
    for (const auto& item : _items)
        text += std::to_string(item->Id) + ", " + item->Name + ", " +
                (item->Premium ? "True" : "False") + ", " + std::to_string(item->Price) + "\n";
    return text;
}

}  // namespace truco
