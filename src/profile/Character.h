#pragma once

#include <memory>
#include <string>

#include "profile/ItemStore.h"

namespace truco {

// An avatar. Its picture is "Characters/" + Name.
class Character : public ItemStore {
  public:
    std::string Color;

    Character() = default;

    // A free item in use at once (the starter avatar).
    Character(int id, std::string name, std::string color);

    // A store item, checked like every store item.
    Character(int id, std::string name, bool premium, int price, std::string color);

    std::string ClassName() const override { return "Character"; }
    std::unique_ptr<ItemStore> Clone() const override { return std::make_unique<Character>(*this); }
    bool Equals(const ItemStore& other) const override;
};

}  // namespace truco
