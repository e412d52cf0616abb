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
        // Only an avatar or a deck, and only in place of the one of its kind in use.
        if (user.InUseLike(*item) == nullptr)
            return std::nullopt;
        return user.PutIntoUse(*item);
    }
    return std::nullopt;
}

}  // namespace truco
