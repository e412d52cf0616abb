#pragma once

#include <string>

#include "engine/Color.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// A label drawn inside the object's rectangle with DejaVu Sans.
struct TextPart {
    // Far above any label of the game; scene files may not ask for more.
    static constexpr float kLargestSize = 1000;

    std::string value;
    float size = 24;  // font size in design units
    Color color = Color::Black();
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool bold = false;
    bool wrap = true;      // break lines at blanks to fit the width
    bool bestFit = false;  // shrink down to minSize until the text fits the rectangle
    float minSize = 10;
    // The object's height follows its wrapped lines (a long text in a scroll view), when the
    // backend gives the canvas its font's measures.
    bool fitHeight = false;
    bool raycastTarget = false;  // labels let clicks through to what lies beneath
};

}  // namespace engine
