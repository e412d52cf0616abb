#pragma once

#include <optional>
#include <vector>

#include "profile/User.h"

namespace truco {

// The owned avatars and decks as the inventory panel lists and swaps them. Swapping keeps
// exactly one avatar and one deck in use.
class Inventory {
  public:
    // Owned but not in use, in profile order.
    static std::vector<const ItemStore*> AvailableAvatars(const User& user);
    static std::vector<const ItemStore*> AvailableDecks(const User& user);

    // Puts the owned avatar or deck idItem into use and the one of its kind in use down.
    // Gives the Id of the item put down; nothing when idItem is not an owned avatar or
    // deck or no item of its kind was in use, and then the profile is unchanged. The
    // caller saves the profile.
    static std::optional<int> PutIntoUse(User& user, int idItem);
};

}  // namespace truco
