/*
 * Builds currency packs and compares them by amount on top of the shared fields.
 */
#include "profile/PackGem.h"

#include <utility>

namespace truco {

PackGem::PackGem(int id, std::string name, bool premium, int price, int amount)
    : ItemStore(id, std::move(name), premium, price), Amount(amount) {
    // Replaces the base's NotPurchased; Store::PurchaseItem grants an amount only for Consumable
    // items.
    Status = StatusItem::Consumable;
}

bool PackGem::Equals(const ItemStore& other) const {
    return ItemStore::Equals(other) && Amount == static_cast<const PackGem&>(other).Amount;
}

}  // namespace truco
