#pragma once

#include <memory>
#include <string>

#include "profile/PackGem.h"

namespace truco {

// A pack of coins: Color "Gold" grants gold coins, "Blue" blue coins.
class PackCoin : public PackGem {
  public:
    static constexpr const char* GOLD = "Gold";
    static constexpr const char* BLUE = "Blue";

    std::string Color;

    PackCoin() = default;
    PackCoin(int id, std::string name, bool premium, int price, int amount, std::string color);

    std::string ClassName() const override { return "PackCoin"; }
    std::unique_ptr<ItemStore> Clone() const override { return std::make_unique<PackCoin>(*this); }
    bool Equals(const ItemStore& other) const override;
};

}  // namespace truco
