/*
 * Builds deck designs on top of the common store item and adds the colour to the comparison.
 */
#include "profile/CustomDeck.h"

#include <utility>

namespace truco {

CustomDeck::CustomDeck(int id, std::string name, std::string color)
    : ItemStore(id, std::move(name)), Color(std::move(color)) {}

CustomDeck::CustomDeck(int id, std::string name, bool premium, int price, std::string color)
    : ItemStore(id, std::move(name), premium, price), Color(std::move(color)) {}

// The base comparison runs first; the cast needs other to be a CustomDeck.
bool CustomDeck::Equals(const ItemStore& other) const {
    return ItemStore::Equals(other) && Color == static_cast<const CustomDeck&>(other).Color;
}

}  // namespace truco
