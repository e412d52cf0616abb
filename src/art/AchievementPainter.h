#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/Canvas.h"
#include "art/Metal.h"

namespace truco::art {

// Trophies and medals ("Achievements/..."). Trophies 01-03 are cups for 100, 500 and 1000
// wins, 04-06 star columns for 25, 100 and 500 matches, each series in bronze, silver and
// gold. The six medals climb the ranks from bronze (Beginner) to diamond (Master), with one
// more star each.
class AchievementPainter {
  public:
    static constexpr int kSize = 192;

    static void Cup(Canvas& c, Vec base, float scale, const Metal& metal);
    // name is the part after "Achievements/"; nullopt for a name the game does not use.
    static std::optional<Canvas> Named(std::string_view name);
    static const std::vector<std::string>& Names();
};

}  // namespace truco::art
