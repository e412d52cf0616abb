/*
 * Measures and draws UTF-8 text with FreeType into an image in memory. Both operations decode one
 * character at a time, fetch its glyph from a shared cache and advance a pen by the glyph's width,
 * so measured and drawn text agree. Without a usable font nothing fails: glyphs become plain boxes
 * of estimated size, and layout still works. The cache only grows, with one entry per weight,
 * pixel size and character.
 */
#include "engine/headless/FreeTypeFont.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "engine/DrawCommand.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace engine {

namespace {

// Decodes one UTF-8 character at i and moves i past it (U+FFFD for a broken sequence).
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    // The lead byte tells the length; 0x80 to 0xBF are continuation bytes, which cannot start a
    // character and give 0.
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 0;
    // The bounds test comes before the following bytes are read. Only one byte is skipped on an
    // error, so decoding can resume at the next valid character.
    if (length == 0 || i + length > s.size()) {
        ++i;
        return U'\uFFFD';
    }
    // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask 0x1F,
    // leaving 3; the loop then adds 0x29 to give U+00E9.
    char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return U'\uFFFD';
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

// One character's bitmap with a coverage byte per pixel, rows packed without padding. left is the
// distance from the pen to the bitmap's left edge, top the distance from the baseline up to its
// first row.
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    float advance = 0;
    std::vector<unsigned char> coverage;
};

}  // namespace

struct FreeTypeFont::Impl {
    FT_Library library = nullptr;
    FT_Face faces[2] = {nullptr, nullptr};
    std::map<std::tuple<bool, int, char32_t>, Glyph> glyphs;

    // Returns a cached glyph, rendering it on first use. The reference stays valid as more glyphs
    // are added, since a std::map does not move its entries.
    const Glyph& Get(char32_t cp, int px, bool bold) {
        auto key = std::make_tuple(bold, px, cp);
        auto it = glyphs.find(key);
        if (it != glyphs.end()) {
            return it->second;
        }
        Glyph g;
        // Bold text falls back to the regular face when the bold one did not load.
        FT_Face face = faces[bold ? 1 : 0] != nullptr ? faces[bold ? 1 : 0] : faces[0];
        if (face != nullptr && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) == 0 &&
            FT_Load_Char(face, cp, FT_LOAD_RENDER) == 0) {
            FT_GlyphSlot slot = face->glyph;
            g.width = static_cast<int>(slot->bitmap.width);
            g.height = static_cast<int>(slot->bitmap.rows);
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            // FreeType gives the advance in 64ths of a pixel: 704 means 11.
            g.advance = static_cast<float>(slot->advance.x) / 64.0f;
            g.coverage.resize(static_cast<std::size_t>(g.width * g.height));
            for (int row = 0; row < g.height; ++row) {
                // Source rows are pitch bytes apart, which can be more than the width, so each row
                // is copied separately.
                const unsigned char* src = slot->bitmap.buffer + row * slot->bitmap.pitch;
                std::copy(src, src + g.width, g.coverage.begin() + row * g.width);
            }
        } else {
            // No font: a box of the size a character would take.
            g.advance = std::round(px * 0.6f);
            // Also reached when a face exists but the size or character fails to load. At 20 px
            // the advance is 12 and the box 10 by 14, leaving one pixel free on each side. A blank
            // only advances.
            if (cp != U' ') {
                g.width = static_cast<int>(g.advance) - 2;
                g.height = static_cast<int>(px * 0.7f);
                g.left = 1;
                g.top = g.height;
                // At 2 px the width comes out as -1; the max keeps the buffer empty, and Draw's
                // column loop does not run.
                g.coverage.assign(static_cast<std::size_t>(std::max(0, g.width * g.height)), 255);
            }
        }
        return glyphs.emplace(key, std::move(g)).first->second;
    }

    // Scales the font's own ascender to pixels: 1900 of 2048 units at 20 px gives 19.
    int Ascent(int px, bool bold) const {
        FT_Face face = faces[bold ? 1 : 0] != nullptr ? faces[bold ? 1 : 0] : faces[0];
        if (face == nullptr) {
            return static_cast<int>(px * 0.8f);
        }
        return static_cast<int>(std::round(px * static_cast<float>(face->ascender) /
                                           static_cast<float>(face->units_per_EM)));
    }
};

std::filesystem::path FreeTypeFont::DefaultFontDir() {
    // A variable set to nothing counts as not set.
    if (const char* dir = std::getenv("TRUCO_FONT_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return "/usr/share/fonts/truetype/dejavu";
}

FreeTypeFont::FreeTypeFont(const std::filesystem::path& fontDir) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        return;
    }
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        std::string path = (fontDir / files[i]).string();
        // A file that cannot be opened leaves only its own face null, so one weight can work
        // without the other.
        if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->faces[i]) != 0) {
            impl_->faces[i] = nullptr;
        }
    }
}

FreeTypeFont::~FreeTypeFont() {
    // Faces are released before the library, because closing the library destroys the faces that
    // belong to it.
    for (FT_Face face : impl_->faces) {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
    if (impl_->library != nullptr) {
        FT_Done_FreeType(impl_->library);
    }
}

bool FreeTypeFont::Loaded() const {
    // Only the regular face counts, as it is also the fallback for bold.
    return impl_->faces[0] != nullptr;
}

namespace {

int PixelSize(float px) {
    // The comparison is false for NaN, which becomes 1 as well. Limiting before rounding keeps the
    // cast to int in range.
    return px > 1 ? static_cast<int>(std::round(std::min(px, DrawCommand::kLargestFontPx))) : 1;
}

}  // namespace

float FreeTypeFont::Measure(std::string_view utf8, float px, bool bold) {
    int size = PixelSize(px);
    float width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        width += impl_->Get(NextCodePoint(utf8, i), size, bold).advance;
    }
    return width;
}

void FreeTypeFont::Draw(Image& target, std::string_view utf8, float x, float y, float px, bool bold,
                        Color color, const RectF& clip) {
    int size = PixelSize(px);
    // The baseline sits at the font's ascent below the top of the line, as SDL_ttf puts it.
    float baseline = y + static_cast<float>(impl_->Ascent(size, bold));
    float pen = x;
    // The clip is widened to whole pixels and cut to the image, which keeps every Pixel call below
    // in bounds. From x 10.6 with width 5, columns 10 to 15 are drawn.
    int clipX0 = std::max(0, static_cast<int>(clip.x));
    int clipY0 = std::max(0, static_cast<int>(clip.y));
    int clipX1 = std::min(target.width, static_cast<int>(std::ceil(clip.x + clip.w)));
    int clipY1 = std::min(target.height, static_cast<int>(std::ceil(clip.y + clip.h)));
    // Written as a negation so that NaN is refused too; such coordinates could not be converted to
    // int.
    if (!(std::abs(x) < 1.0e7f && std::abs(baseline) < 1.0e7f)) {
        return;
    }
    for (std::size_t i = 0; i < utf8.size() && pen < static_cast<float>(clipX1);) {
        const Glyph& g = impl_->Get(NextCodePoint(utf8, i), size, bold);
        int gx = static_cast<int>(std::round(pen)) + g.left;
        int gy = static_cast<int>(std::round(baseline)) - g.top;
        for (int row = 0; row < g.height; ++row) {
            int ty = gy + row;
            if (ty < clipY0 || ty >= clipY1) {
                continue;
            }
            for (int col = 0; col < g.width; ++col) {
                int tx = gx + col;
                if (tx < clipX0 || tx >= clipX1) {
                    continue;
                }
                float a =
                    color.a * g.coverage[static_cast<std::size_t>(row * g.width + col)] / 255.0f;
                if (a <= 0) {
                    continue;
                }
                std::uint8_t* p = target.Pixel(tx, ty);
                const float src[3] = {color.r * 255, color.g * 255, color.b * 255};
                for (int c = 0; c < 3; ++c) {
                    // Blends by coverage times the colour's alpha, adding 0.5 to round: black at
                    // 0.5 over 250 gives 125.
                    p[c] = static_cast<std::uint8_t>(src[c] * a + p[c] * (1 - a) + 0.5f);
                }
                // Alpha accumulates instead of being replaced: 0.5 over a stored 128 gives 192.
                p[3] = static_cast<std::uint8_t>(std::min(255.0f, a * 255 + p[3] * (1 - a) + 0.5f));
            }
        }
        pen += g.advance;
    }
}

}  // namespace engine
