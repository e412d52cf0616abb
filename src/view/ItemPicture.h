#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace truco {

class ItemStore;

// The pictures of what the store sells and the profile owns, and the numbers the lists carry in
// their entries' names ("btnItemStoreId-12"): an avatar "Characters/<Name>", a deck
// "Decks/<Name>/<Name><Color>", a gem pack "Coins/<Name>", a coin pack "Coins/<Name><Color>".
class ItemPicture {
  public:
    // Empty for an item of no class the lists show.
    static std::string Of(const ItemStore& item);
    // The price's icon: gems for a premium item, gold coins otherwise.
    static std::string PriceIcon(const ItemStore& item);
    // The number after the last hyphen of an entry's name; nothing when there is none.
    static std::optional<int> IdAfterHyphen(std::string_view name);
};

}  // namespace truco
