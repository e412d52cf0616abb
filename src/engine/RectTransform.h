#pragma once

#include "engine/Vec2.h"

namespace engine {

// Where an object sits inside its parent, in design units with y up. The anchors are fractions
// of the parent's rectangle; with equal anchors the object has a fixed size, with different
// anchors it stretches with the parent and size is added to the stretched span. position moves
// the pivot away from the anchor point. scale works around the pivot and carries to children;
// 0 hides the object (how panels are hidden), negative values mirror it.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees counter-clockwise; turns the object's own picture only
};

}  // namespace engine
