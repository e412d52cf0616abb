#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/Canvas.h"

namespace truco::art {

// The small pictures of the buttons and indicators ("Icons/...") and the other table and
// menu pictures ("Others/..."). Pictures the game tints (the check mark, the cross, the
// leaderboard trophy, the panels) are drawn in white and greys so the tint shows true.
class IconPainter {
  public:
    static constexpr int kSize = 128;

    // group is "Icons" or "Others", name the part after the slash.
    static std::optional<Canvas> Named(std::string_view group, std::string_view name);
    // Paths relative to the art root ("Icons/eye_on", "Others/hourglass", ...).
    static const std::vector<std::string>& Paths();
};

}  // namespace truco::art
