#pragma once

#include "art/AvatarLook.h"
#include "art/Canvas.h"

namespace truco::art {

// Draws an avatar (256 x 256) from its look: a rounded tile, the shoulders, the head and its
// face, the hair and what is worn on it.
class AvatarPainter {
  public:
    static constexpr int kSize = 256;
    static Canvas Paint(const AvatarLook& look);
};

}  // namespace truco::art
