/*
 * Maps a store item to its sprite path by testing its run-time class, picks the icon for its
 * price, and reads an item's id back from the tail of a list entry's name.
 */
#include "view/ItemPicture.h"

#include <charconv>

#include "art/SpritePath.h"
#include "profile/Character.h"
#include "profile/CustomDeck.h"
#include "profile/PackCoin.h"
#include "profile/PackGem.h"

namespace truco {

std::string ItemPicture::Of(const ItemStore& item) {
    if (const auto* avatar = dynamic_cast<const Character*>(&item)) {
        return art::SpritePath::Avatar(avatar->Name);
    }
    if (const auto* deck = dynamic_cast<const CustomDeck*>(&item)) {
        return art::SpritePath::InDeck(deck->Name, deck->Name + deck->Color);
    }
    if (const auto* coins = dynamic_cast<const PackCoin*>(&item)) {
        return "Coins/" + coins->Name + coins->Color;
    }
    if (const auto* gems = dynamic_cast<const PackGem*>(&item)) {
        return "Coins/" + gems->Name;
    }
    return {};
}

std::string ItemPicture::PriceIcon(const ItemStore& item) {
    return item.Premium ? "Coins/ruby" : "Coins/coin";
}

std::optional<int> ItemPicture::IdAfterHyphen(std::string_view name) {
    const std::size_t hyphen = name.rfind('-');
    if (hyphen == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(hyphen + 1);
    int id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The rest of the name must be a number to its very end: "btnItemStoreId-12" gives 12, while
    // "x-", "x-1a" and a number too large for an int give nothing, so a bad name is not taken for
    // item 0.
    if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return id;
}

}  // namespace truco
