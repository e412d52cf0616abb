/*
 * Builds, compares and copies the goods shared by the store and the profile. Equals starts with
 * the class name, which the subclasses rely on before they cast, and CloneItems copies a list
 * through each item's own Clone.
 */
#include "profile/ItemStore.h"

#include <utility>

#include "model/GameException.h"
#include "profile/TextLength.h"

namespace truco {

ItemStore::ItemStore(int id, std::string name)
    : Id(id), Name(std::move(name)), Premium(false), Price(0), Status(StatusItem::Selected) {}

ItemStore::ItemStore(int id, std::string name, bool premium, int price) {
    if (id < 0)
        throw GameException("Invalid Id");
    // Counted in characters, so two accented letters of two bytes each are still refused.
    if (TextLength::Characters(name) < 3)
        throw GameException("Invalid name");
    if (price < 0)
        throw GameException("Invalid price");
    Id = id;
    Name = std::move(name);
    Premium = premium;
    Price = price;
    Status = StatusItem::NotPurchased;
}

bool ItemStore::Equals(const ItemStore& other) const {
    return ClassName() == other.ClassName() && Id == other.Id && Name == other.Name &&
           Premium == other.Premium && Price == other.Price && Status == other.Status;
}

ItemList CloneItems(const ItemList& items) {
    ItemList copy;
    copy.reserve(items.size());
    for (const auto& item : items)
        copy.push_back(item->Clone());
    return copy;
}

}  // namespace truco
