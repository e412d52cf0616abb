/*
 * Extends the gem pack with a coin color, which its comparison checks last.
 */
#include "profile/PackCoin.h"

#include <utility>

namespace truco {

PackCoin::PackCoin(int id, std::string name, bool premium, int price, int amount, std::string color)
    : PackGem(id, std::move(name), premium, price, amount), Color(std::move(color)) {}

bool PackCoin::Equals(const ItemStore& other) const {
    // PackGem::Equals has already matched the class names, so the cast holds.
    return PackGem::Equals(other) && Color == static_cast<const PackCoin&>(other).Color;
}

}  // namespace truco
