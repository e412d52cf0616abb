#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/DrawCommand.h"
#include "engine/Image.h"
#include "engine/headless/FreeTypeFont.h"

namespace engine {

// Draws a frame's draw list into a picture without any display: rectangles, sprites (tinted,
// mirrored, turned, partly filled) and text, blended in order over the background.
class SoftwareRenderer {
  public:
    explicit SoftwareRenderer(FreeTypeFont& font) : font_(font) {}

    Image Render(const std::vector<DrawCommand>& commands, int width, int height,
                 Color background = Color::Black()) const;

  private:
    static void FillRect(Image& target, const DrawCommand& cmd);
    static void DrawSprite(Image& target, const DrawCommand& cmd);
    void DrawText(Image& target, const DrawCommand& cmd) const;

    FreeTypeFont& font_;
};

}  // namespace engine
