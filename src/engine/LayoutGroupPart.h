#pragma once

#include "engine/TextPart.h"
#include "engine/Vec2.h"

namespace engine {

enum class LayoutDirection { Horizontal, Vertical, Grid };

// Places an object's children one after the other (a hand of cards, the rows of a list, a grid
// of store items), in child order, each frame; hidden children (inactive) take no place. The
// group sets the children's anchors and positions; their sizes stay theirs, except in a grid,
// where every child gets the cell size. With fitContent the object grows along the direction
// to hold all children (the content of a scrolled list).
struct LayoutGroupPart {
    LayoutDirection direction = LayoutDirection::Horizontal;
    Vec2 spacing{0, 0};
    float padLeft = 0;
    float padRight = 0;
    float padTop = 0;
    float padBottom = 0;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    Vec2 cellSize{100, 100};
    int columns = 0;  // grid: 0 for as many as fit the width
    bool fitContent = false;
};

}  // namespace engine
