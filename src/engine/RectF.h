#pragma once

#include <algorithm>

namespace engine {

// An axis-aligned rectangle: x, y of its lower-left corner in design units (y up) or of its
// top-left corner in window pixels (y down), depending on who holds it; w and h never negative.
struct RectF {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    friend bool operator==(const RectF&, const RectF&) = default;
    bool Contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    bool Empty() const { return w <= 0 || h <= 0; }
    RectF Intersect(const RectF& o) const {
        float x0 = std::max(x, o.x);
        float y0 = std::max(y, o.y);
        float x1 = std::min(x + w, o.x + o.w);
        float y1 = std::min(y + h, o.y + o.h);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
};

}  // namespace engine
