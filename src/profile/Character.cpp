/*
 * Builds avatars on top of the common store item and adds the colour to the comparison.
 */
#include "profile/Character.h"

#include <utility>

namespace truco {

Character::Character(int id, std::string name, std::string color)
    : ItemStore(id, std::move(name)), Color(std::move(color)) {}

Character::Character(int id, std::string name, bool premium, int price, std::string color)
    : ItemStore(id, std::move(name), premium, price), Color(std::move(color)) {}

// The base comparison runs first; the cast needs other to be a Character.
bool Character::Equals(const ItemStore& other) const {
    return ItemStore::Equals(other) && Color == static_cast<const Character&>(other).Color;
}

}  // namespace truco
