#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/StatusItem.h"

namespace truco {

// Anything the store sells or the profile owns: avatars, card decks and currency packs.
// Premium items are priced in gems, the others in gold coins.
class ItemStore {
  public:
    int Id = 0;
    std::string Name;
    bool Premium = false;
    int Price = 0;
    StatusItem Status = StatusItem::NotPurchased;

    ItemStore() = default;

    // The starter items: free and in use from the start.
    ItemStore(int id, std::string name);

    // Store items; refuses a negative id or price and a name shorter than three characters.
    ItemStore(int id, std::string name, bool premium, int price);

    virtual ~ItemStore() = default;

    // The concrete class as the profile file records it: "Character", "CustomDeck",
    // "PackGem" or "PackCoin".
    virtual std::string ClassName() const = 0;

    virtual std::unique_ptr<ItemStore> Clone() const = 0;

    // Same concrete class and same field values.
    virtual bool Equals(const ItemStore& other) const;

  protected:
    ItemStore(const ItemStore&) = default;
    ItemStore& operator=(const ItemStore&) = default;
};

using ItemList = std::vector<std::unique_ptr<ItemStore>>;

ItemList CloneItems(const ItemList& items);

}  // namespace truco
