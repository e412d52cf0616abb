#include "art/Glyphs.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/FontLibrary.h"

namespace truco::art {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

const char* FileOf(Typeface face) {
    switch (face) {
        case Typeface::Sans:
            return "DejaVuSans.ttf";
        case Typeface::SansBold:
            return "DejaVuSans-Bold.ttf";
        case Typeface::SansCondensedBold:
            return "DejaVuSansCondensed-Bold.ttf";
        case Typeface::SerifBold:
            return "DejaVuSerif-Bold.ttf";
        case Typeface::MonoBold:
            return "DejaVuSansMono-Bold.ttf";
    }
    return "DejaVuSans.ttf";
}

// Fonts stay open for the life of the process: the art asks for the same few sizes again
// and again, and opening a face costs far more than drawing a card. Used only with the font
// library's lock held.
class FontCache {
  public:
    static FontCache& Instance() {
        static FontCache cache;
        return cache;
    }
    bool Ready() const { return _ready; }

    TTF_Font* Get(Typeface face, int size, int outline) {
        const auto key = std::make_tuple(face, size, outline);
        if (auto it = _fonts.find(key); it != _fonts.end()) {
            return it->second;
        }
        TTF_Font* font = nullptr;
        if (_ready) {
            font = TTF_OpenFont((std::string(kFontDir) + FileOf(face)).c_str(), size);
            if (font && outline > 0) {
                TTF_SetFontOutline(font, outline);
            }
        }
        _fonts.emplace(key, font);
        return font;
    }

    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache() {
        std::lock_guard lock(engine::FontLibrary::Lock());
        // Another part of the program may have shut the font library down already, and
        // every face with it.
        if (TTF_WasInit() == 0) {
            return;
        }
        for (auto& entry : _fonts) {
            if (entry.second) {
                TTF_CloseFont(entry.second);
            }
        }
        if (_ownsLibrary) {
            TTF_Quit();
        }
    }

  private:
    FontCache() : _ownsLibrary(TTF_WasInit() == 0), _ready(!_ownsLibrary || TTF_Init() == 0) {}

    bool _ownsLibrary;
    bool _ready;
    std::map<std::tuple<Typeface, int, int>, TTF_Font*> _fonts;
};

struct InkBox {
    int x0, y0, x1, y1;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// Alpha of a rendered text, as coverage per pixel; the surface is converted to a known
// layout first so the byte order of the platform does not matter.
// The alpha of an RGBA32 surface, row by row.
std::vector<float> CoverageOf(SDL_Surface* rgba, int& w, int& h) {
    std::vector<float> cov;
    w = rgba->w;
    h = rgba->h;
    cov.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < w; ++x) {
            cov[static_cast<std::size_t>(y * w + x)] = static_cast<float>(row[x * 4 + 3]) / 255.0f;
        }
    }
    SDL_UnlockSurface(rgba);
    return cov;
}

std::vector<float> RenderCoverage(std::string_view text, int size, Typeface face, int outline,
                                  int& w, int& h) {
    w = h = 0;
    if (text.empty()) {
        return {};
    }
    // Surfaces are made, converted and freed under the font lock: SDL keeps the pixel formats of
    // all of them in one list, behind a lock of its own that the thread checker cannot see.
    SDL_Surface* rgba = nullptr;
    {
        std::lock_guard lock(engine::FontLibrary::Lock());
        TTF_Font* font = FontCache::Instance().Get(face, size, outline);
        if (!font) {
            return {};
        }
        SDL_Surface* surface =
            TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
        if (!surface) {
            return {};
        }
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
    }
    if (!rgba) {
        return {};
    }
    std::vector<float> cov = CoverageOf(rgba, w, h);
    std::lock_guard lock(engine::FontLibrary::Lock());
    SDL_FreeSurface(rgba);
    return cov;
}

InkBox InkOf(const std::vector<float>& cov, int w, int h) {
    InkBox box{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (cov[static_cast<std::size_t>(y * w + x)] > 0.02f) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
        }
    }
    return box;
}

}  // namespace

bool Glyphs::Available() {
    std::lock_guard lock(engine::FontLibrary::Lock());
    FontCache& cache = FontCache::Instance();
    return cache.Ready() && cache.Get(Typeface::SansBold, 12, 0) != nullptr;
}

Canvas Glyphs::Render(std::string_view utf8, int emSize, Color color, Typeface face, int outline,
                      Color outlineColor) {
    int w = 0, h = 0;
    const std::vector<float> fill = RenderCoverage(utf8, emSize, face, 0, w, h);
    if (fill.empty()) {
        return Canvas(0, 0);
    }
    int ow = w, oh = h;
    std::vector<float> rim;
    if (outline > 0) {
        rim = RenderCoverage(utf8, emSize, face, outline, ow, oh);
    }
    // The outlined rendering is larger by the outline on every side; the fill sits inside it.
    const int pad = rim.empty() ? 0 : outline;
    const int cw = rim.empty() ? w : ow;
    const int ch = rim.empty() ? h : oh;
    Canvas full = rim.empty() ? Canvas(cw, ch) : Canvas::FromCoverage(cw, ch, rim, outlineColor);
    const Canvas letters = Canvas::FromCoverage(w, h, fill, color);
    full.Composite(letters, pad, pad);
    // Crop to the ink so that callers can centre what the eye sees.
    std::vector<float> alpha(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch));
    for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
            alpha[static_cast<std::size_t>(y * cw + x)] = full.AlphaAt(x, y);
        }
    }
    const InkBox ink = InkOf(alpha, cw, ch);
    if (ink.Empty()) {
        return Canvas(0, 0);
    }
    Canvas cropped(ink.x1 - ink.x0, ink.y1 - ink.y0);
    cropped.Composite(full, -ink.x0, -ink.y0);
    return cropped;
}

void Glyphs::DrawCentred(Canvas& target, std::string_view utf8, Vec centre, int emSize, Color color,
                         Typeface face, int outline, Color outlineColor) {
    const Canvas text = Render(utf8, emSize, color, face, outline, outlineColor);
    target.Composite(text, static_cast<int>(std::lround(centre.x - text.Width() / 2.0f)),
                     static_cast<int>(std::lround(centre.y - text.Height() / 2.0f)));
}

void Glyphs::DrawFitted(Canvas& target, std::string_view utf8, Rect box, Color color, Typeface face,
                        int outline, Color outlineColor) {
    // Ink height is about 0.73 of the em for capitals and digits; start there and shrink.
    int size = std::max(4, static_cast<int>(box.h / 0.73f));
    Canvas text = Render(utf8, size, color, face, outline, outlineColor);
    for (int tries = 0;
         tries < 12 && text.Width() > 0 &&
         (static_cast<float>(text.Width()) > box.w || static_cast<float>(text.Height()) > box.h);
         ++tries) {
        const float shrink = std::min(box.w / static_cast<float>(text.Width()),
                                      box.h / static_cast<float>(text.Height()));
        size = std::max(4, static_cast<int>(static_cast<float>(size) * shrink * 0.98f));
        text = Render(utf8, size, color, face, outline, outlineColor);
    }
    const Vec c = box.Centre();
    target.Composite(text, static_cast<int>(std::lround(c.x - text.Width() / 2.0f)),
                     static_cast<int>(std::lround(c.y - text.Height() / 2.0f)));
}

}  // namespace truco::art
