#pragma once

#include <string>

#include "profile/ItemStore.h"
#include "profile/User.h"

namespace truco {

// The store's catalogue: avatars 1-36, decks 101-136 and currency packs 200-208. Premium
// items cost gems, the others gold coins; blue coins are only ever bought here.
class Store {
  public:
    Store();

    Store(const Store& other);
    Store& operator=(const Store& other);
    Store(Store&&) noexcept = default;
    Store& operator=(Store&&) noexcept = default;
    ~Store() = default;

    const ItemList& Items() const { return _items; }

    // Drops from the catalogue what the stored profile owns; packs are never owned and
    // stay. Fails like DataUser::Load when the profile cannot be read.
    void AvailableItems();
    void AvailableItems(const User& owner);

    // Charges u for the item and grants it: a pack adds its amount, an avatar or deck joins
    // u's items in use at once. Then saves u. Fails with "Failed - Item not found." or
    // "You can't purchase the item." and then changes nothing.
    void PurchaseItem(User& u, int idItem);

    // One line per catalogue item: Id, Name, Premium, Price.
    std::string ToString() const;

  private:
    const ItemStore& Find(int idItem) const;
    bool AllowPurchase(const User& u, int idItem) const;

    ItemList _items;
};

}  // namespace truco
