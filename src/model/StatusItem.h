#pragma once

namespace truco {

// Selected means owned and in use; Available means owned and not in use;
// Consumable is a pack, granted on purchase.
enum class StatusItem { NotPurchased = 0, Available = 1, Selected = 2, Consumable = 3 };

}  // namespace truco
