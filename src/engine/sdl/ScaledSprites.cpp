#include "engine/sdl/ScaledSprites.h"

#include <cstring>
#include <mutex>

#include "engine/FontLibrary.h"

namespace engine {

namespace {

// Beyond this many kept sizes something draws a new size every frame without being caught as
// an animation (many pictures at once); those not drawn this frame or the last are dropped.
constexpr std::size_t MOST_KEPT = 256;

bool FullyOpaque(const SDL_Surface& surface) {
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y, row += surface.pitch) {
        for (int x = 0; x < surface.w; ++x) {
            if (row[x * 4 + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

// The part of the picture into a surface of its size, row by row (both are RGBA32).
void CopyPart(const Image& image, SDL_Rect part, SDL_Surface& to) {
    auto* row = static_cast<std::uint8_t*>(to.pixels);
    for (int y = 0; y < part.h; ++y, row += to.pitch) {
        std::memcpy(row, image.Pixel(part.x, part.y + y), static_cast<std::size_t>(part.w) * 4);
    }
}

// Multiplies every channel of an RGBA32 surface by the tint's, as SDL's colour and alpha
// modulation would at each draw.
void Tint(SDL_Surface& surface, SDL_Color tint) {
    const std::uint8_t by[4] = {tint.r, tint.g, tint.b, tint.a};
    if (by[0] == 255 && by[1] == 255 && by[2] == 255 && by[3] == 255) {
        return;
    }
    auto* row = static_cast<std::uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y, row += surface.pitch) {
        for (int i = 0; i < surface.w * 4; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] * by[i % 4] / 255);
        }
    }
}

template <typename Map>
bool Lately(const Map& missed, const typename Map::key_type& key, std::uint64_t frame) {
    auto it = missed.find(key);
    return it != missed.end() && frame - it->second <= 2;
}

template <typename Map>
void ForgetBefore(Map& missed, std::uint64_t frame, std::uint64_t keep) {
    for (auto it = missed.begin(); it != missed.end();) {
        it = frame - it->second >= keep ? missed.erase(it) : std::next(it);
    }
}

std::uint32_t Packed(SDL_Color c) {
    return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | c.a;
}

}  // namespace

ScaledSprites::~ScaledSprites() {
    std::lock_guard lock(FontLibrary::Lock());
    for (auto& [key, kept] : kept_) {
        SDL_DestroyTexture(kept.scaled.texture);
    }
}

std::optional<ScaledSprites::Scaled> ScaledSprites::At(const Image& image, SDL_Rect src, int w,
                                                       int h, SDL_Color tint, std::uint64_t frame) {
    const Part part{&image, src.x, src.y, src.w, src.h};
    const Look look{w, h, Packed(tint)};
    const Key key{part, look};
    if (auto it = kept_.find(key); it != kept_.end()) {
        it->second.used = frame;
        return it->second.scaled;
    }
    // A part asked for in a look it was not asked for lately, while it was asked for in other
    // looks, is being animated (or drawn in several looks at once, which are kept once they
    // come again in the next frame).
    const bool partLately = Lately(partMissed_, part, frame);
    const bool lookLately = Lately(lookMissed_, key, frame);
    partMissed_[part] = frame;
    lookMissed_[key] = frame;
    if (partLately && !lookLately) {
        return std::nullopt;
    }
    std::optional<Scaled> made = Make(image, src, w, h, tint);
    if (!made) {
        return std::nullopt;
    }
    kept_[key] = Kept{*made, frame};
    if (kept_.size() > MOST_KEPT) {
        Trim(frame + KEEP_FRAMES - 2);
    }
    return made;
}

std::optional<ScaledSprites::Scaled> ScaledSprites::Make(const Image& image, SDL_Rect src, int w,
                                                         int h, SDL_Color tint) const {
    if (w <= 0 || h <= 0 || src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 ||
        src.x + src.w > image.width || src.y + src.h > image.height) {
        return std::nullopt;
    }
    // Surfaces and textures are made and freed under the font lock, as on the art's worker:
    // SDL keeps the pixel formats of all of them in one list, behind a lock of its own that
    // the thread checker cannot see. Only the scaling and tinting run outside it.
    SDL_Surface* whole = nullptr;
    SDL_Surface* sized = nullptr;
    {
        std::lock_guard lock(FontLibrary::Lock());
        // SDL reads the picture in place; it only writes to the scaled copy.
        whole = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()),
                                                   image.width, image.height, 32, image.width * 4,
                                                   SDL_PIXELFORMAT_RGBA32);
        sized = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (whole != nullptr) {
            SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);  // a copy, not drawn over black
        }
    }
    bool copied = whole != nullptr && sized != nullptr;
    if (copied && w == src.w && h == src.h) {
        CopyPart(image, src, *sized);
    } else if (copied) {
        copied = SDL_SoftStretchLinear(whole, &src, sized, nullptr) == 0;
    }
    bool opaque = false;
    if (copied) {
        Tint(*sized, tint);
        opaque = FullyOpaque(*sized);
    }
    std::optional<Scaled> made;
    std::lock_guard lock(FontLibrary::Lock());
    if (copied) {
        if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, sized)) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            made = Scaled{texture, opaque};
        }
    }
    SDL_FreeSurface(sized);
    SDL_FreeSurface(whole);
    return made;
}

void ScaledSprites::Trim(std::uint64_t frame) {
    std::unique_lock lock(FontLibrary::Lock());
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (frame - it->second.used >= KEEP_FRAMES) {
            SDL_DestroyTexture(it->second.scaled.texture);
            it = kept_.erase(it);
        } else {
            ++it;
        }
    }
    lock.unlock();
    ForgetBefore(partMissed_, frame, KEEP_FRAMES);
    ForgetBefore(lookMissed_, frame, KEEP_FRAMES);
}

}  // namespace engine
