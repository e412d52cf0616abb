#include "profile/Inventory.h"

#include "profile/Character.h"
#include "profile/CustomDeck.h"

namespace truco {
namespace {

template <typename Kind>
std::vector<const ItemStore*> Available(const User& user) {
    std::vector<const ItemStore*> owned;
    for (const auto& item : user.Items())
        if (dynamic_cast<const Kind*>(item.get()) != nullptr &&
            item->Status == StatusItem::Available)
            owned.push_back(item.get());
    return owned;
}

template <typename Kind>
std::optional<int> Swap(User& user, ItemStore& chosen) {
    for (auto& item : user.Items()) {
        if (dynamic_cast<Kind*>(item.get()) != nullptr && item->Status == StatusItem::Selected) {
            item->Status = StatusItem::Available;
            chosen.Status = StatusItem::Selected;
            return item->Id;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<const ItemStore*> Inventory::AvailableAvatars(const User& user) {
    return Available<Character>(user);
}

std::vector<const ItemStore*> Inventory::AvailableDecks(const User& user) {
    return Available<CustomDeck>(user);
}

std::optional<int> Inventory::PutIntoUse(User& user, int idItem) {
    for (auto& item : user.Items()) {
        if (item->Id != idItem)
            continue;
        if (dynamic_cast<Character*>(item.get()) != nullptr)
            return Swap<Character>(user, *item);
        if (dynamic_cast<CustomDeck*>(item.get()) != nullptr)
            return Swap<CustomDeck>(user, *item);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace truco
