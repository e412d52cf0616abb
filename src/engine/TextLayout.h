#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DrawCommand.h"

namespace engine {

// Breaks a text command into lines placed inside its rectangle, with the font's measures given
// by the backend, so both backends break and align text the same way.
class TextLayout {
  public:
    // Width in pixels of a line at a font size.
    using Measure = std::function<float(std::string_view text, float px, bool bold)>;
    struct Line {
        std::string text;
        float x = 0;  // pixels, from the left of the screen
        float y = 0;  // top of the line
        float width = 0;
    };
    struct Result {
        std::vector<Line> lines;
        float px = 0;  // the font size used (smaller than asked with best fit)
        float lineHeight = 0;
    };

    // lineHeightFactor: line spacing as a multiple of the font size.
    static Result Lay(const DrawCommand& text, const Measure& measure,
                      float lineHeightFactor = 1.17f);

  private:
    static std::vector<std::string> Break(std::string_view text, float width, float px, bool bold,
                                          bool wrap, const Measure& measure);
};

}  // namespace engine
