#pragma once

#include "art/Vec.h"

namespace truco::art {

// An axis-aligned rectangle: left, top, width, height in pixels.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    static Rect Centred(Vec c, float width, float height) {
        return {c.x - width / 2, c.y - height / 2, width, height};
    }
    Vec Centre() const { return {x + w / 2, y + h / 2}; }
    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
    Rect Inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
};

}  // namespace truco::art
