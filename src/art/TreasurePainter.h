#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/Canvas.h"
#include "art/Metal.h"

namespace truco::art {

// Coins, gems and the currency packs of the store and the daily gifts ("Coins/..."): a
// single gold coin or ruby for prices, and piles that grow with the amount they stand for.
class TreasurePainter {
  public:
    static constexpr int kSize = 128;

    static void Coin(Canvas& c, Vec centre, float radius, const Metal& metal);
    static void Gem(Canvas& c, Vec centre, float size, const Metal& metal);

    // name is the part after "Coins/"; nullopt for a name the game does not use.
    static std::optional<Canvas> Named(std::string_view name);
    static const std::vector<std::string>& Names();
};

}  // namespace truco::art
