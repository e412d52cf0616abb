#pragma once

#include <string_view>

#include "art/Canvas.h"
#include "art/Typeface.h"

namespace truco::art {

// Writes text on pictures with the DejaVu fonts through SDL2_ttf (no display needed). Fonts
// are opened once per face and size and kept; every use of the font library holds
// engine::FontLibrary's lock, which the window's texts hold too, so pictures may be drawn on
// any thread. Without the font files text is left out and the rest of a picture still draws.
class Glyphs {
  public:
    // The text in `color`, cropped to its ink; `emSize` is the font size in pixels and
    // `outline` an optional dark rim around the letters, in pixels.
    static Canvas Render(std::string_view utf8, int emSize, Color color, Typeface face,
                         int outline = 0, Color outlineColor = colors::Black);
    // Centres the ink of the text on `centre`.
    static void DrawCentred(Canvas& target, std::string_view utf8, Vec centre, int emSize,
                            Color color, Typeface face, int outline = 0,
                            Color outlineColor = colors::Black);
    // The largest size whose ink fits `box`, centred in it.
    static void DrawFitted(Canvas& target, std::string_view utf8, Rect box, Color color,
                           Typeface face, int outline = 0, Color outlineColor = colors::Black);
    static bool Available();
};

}  // namespace truco::art
