#pragma once

#include <memory>
#include <string>

#include "profile/ItemStore.h"

namespace truco {

// A pack of gems: consumed on purchase, it grants Amount gems and is never owned.
class PackGem : public ItemStore {
  public:
    int Amount = 0;

    PackGem() = default;
    PackGem(int id, std::string name, bool premium, int price, int amount);

    std::string ClassName() const override { return "PackGem"; }
    std::unique_ptr<ItemStore> Clone() const override { return std::make_unique<PackGem>(*this); }
    bool Equals(const ItemStore& other) const override;
};

}  // namespace truco
