#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/RectF.h"
#include "engine/TextPart.h"

namespace engine {

struct Image;
class GameObject;

// One thing to draw, in window pixels (y down), in drawing order. Both backends draw the same
// list, so the window and the headless picture show the same frame.
struct DrawCommand {
    enum class Kind { Rect, Sprite, Text };
    // Font sizes are cut to this many pixels (taller than any screen the game runs on).
    static constexpr float kLargestFontPx = 512;

    Kind kind = Kind::Rect;
    RectF rect;
    Color color;
    const GameObject* source = nullptr;
    // Set inside a scroll view or another clipping object: nothing outside clip is drawn.
    bool clipped = false;
    RectF clip;
    // Added to what lies below instead of laid over it: a picture drawn again this way lights
    // up in its own shape.
    bool additive = false;

    // Sprite: the part of the picture shown (fractions of its width and height, y down).
    const Image* sprite = nullptr;
    RectF uv{0, 0, 1, 1};
    bool flipX = false;
    bool flipY = false;
    float rotation = 0;  // degrees counter-clockwise about the centre

    // Text, laid out by the backend inside rect (see TextLayout).
    std::string text;
    float fontPx = 0;
    float minFontPx = 0;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool bold = false;
    bool wrap = true;
    bool bestFit = false;
};

}  // namespace engine
