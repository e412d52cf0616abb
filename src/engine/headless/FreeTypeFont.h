#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/Color.h"
#include "engine/Image.h"
#include "engine/RectF.h"

namespace engine {

// DejaVu Sans (regular and bold) drawn with FreeType into an Image, for the headless picture.
// Without the font files it still measures and marks each character with a box, so layouts and
// pictures stay box-accurate.
class FreeTypeFont {
  public:
    // The folder of DejaVuSans.ttf: $TRUCO_FONT_DIR, else the Debian fonts-dejavu folder.
    static std::filesystem::path DefaultFontDir();

    explicit FreeTypeFont(const std::filesystem::path& fontDir = DefaultFontDir());
    ~FreeTypeFont();
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    bool Loaded() const;
    float Measure(std::string_view utf8, float px, bool bold);
    // Draws one line whose top is at y, blended with colour, inside clip.
    void Draw(Image& target, std::string_view utf8, float x, float y, float px, bool bold,
              Color color, const RectF& clip);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
