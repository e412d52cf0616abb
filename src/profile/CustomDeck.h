#pragma once

#include <memory>
#include <string>

#include "profile/ItemStore.h"

namespace truco {

// A card-deck design. Its picture is "Decks/" + Name + "/" + Name + Color.
class CustomDeck : public ItemStore {
  public:
    std::string Color;

    CustomDeck() = default;

    // A free item in use at once (the starter deck).
    CustomDeck(int id, std::string name, std::string color);

    // A store item, checked like every store item.
    CustomDeck(int id, std::string name, bool premium, int price, std::string color);

    std::string ClassName() const override { return "CustomDeck"; }
    std::unique_ptr<ItemStore> Clone() const override {
        return std::make_unique<CustomDeck>(*this);
    }
    bool Equals(const ItemStore& other) const override;
};

}  // namespace truco
