#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "engine/Image.h"

namespace engine {

// Sprites kept as they are drawn, for SDL's software renderer. That renderer scales a picture
// again on every draw (the table's background is stretched to the whole screen each frame),
// and a tinted or faded picture takes its slowest blitter, five times slower than a plain
// blend. So a picture drawn at one size and tint frame after frame is scaled and tinted once
// here and then only copied. A picture whose size or tint changes from frame to frame (an
// animation) is left to the renderer, so that the cache does not fill with copies that are
// never drawn again.
class ScaledSprites {
  public:
    struct Scaled {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully opaque: may be copied without blending
    };

    // Pictures not drawn for this many frames give their textures back on Trim.
    static constexpr std::uint64_t KEEP_FRAMES = 600;

    explicit ScaledSprites(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ScaledSprites();
    ScaledSprites(const ScaledSprites&) = delete;
    ScaledSprites& operator=(const ScaledSprites&) = delete;

    // The part src of image at w x h pixels with each channel multiplied by tint's, drawn in
    // frame. Empty while that part changes size or tint from frame to frame, or when SDL
    // cannot make the texture.
    std::optional<Scaled> At(const Image& image, SDL_Rect src, int w, int h, SDL_Color tint,
                             std::uint64_t frame);
    // Gives back the textures not drawn in the last KEEP_FRAMES frames.
    void Trim(std::uint64_t frame);
    std::size_t Count() const { return kept_.size(); }

  private:
    using Part = std::tuple<const Image*, int, int, int, int>;
    // Width, height and the tint as one number.
    using Look = std::tuple<int, int, std::uint32_t>;
    using Key = std::pair<Part, Look>;
    struct Kept {
        Scaled scaled;
        std::uint64_t used = 0;
    };
    std::optional<Scaled> Make(const Image& image, SDL_Rect src, int w, int h,
                               SDL_Color tint) const;

    SDL_Renderer* renderer_;
    std::map<Key, Kept> kept_;
    // The last frame in which a part, and a part with a look, was asked for and not kept.
    std::map<Part, std::uint64_t> partMissed_;
    std::map<Key, std::uint64_t> lookMissed_;
};

}  // namespace engine
