/*
 * Tests the cache of sprite copies that are already scaled and tinted, so that drawing one needs
 * neither step again. A test asks At for a part of an image at a size, tint and frame number, then
 * checks the returned texture, its opaque flag and the number of copies held. The frame numbers
 * are made up by the tests and stand for time: they decide whether a changing look counts as an
 * animation and when Trim drops a copy. Drawing goes to a surface in memory, whose pixels can be
 * read back.
 */
#include <gtest/gtest.h>

#ifdef TRUCO_HAVE_SDL_BACKEND

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/Image.h"
#include "engine/sdl/ScaledSprites.h"

namespace {

using engine::ScaledSprites;

constexpr SDL_Color WHITE{255, 255, 255, 255};

engine::Image Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    engine::Image image(w, h);
    // rgba holds four bytes a pixel, so i steps from one pixel to the next.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = a;
    }
    return image;
}

// SDL's software renderer drawing into a picture in memory: no display needed.
class ScaledSpritesTest : public ::testing::Test {
  protected:
    // RGBA32 keeps the bytes in the order r, g, b, a on any machine, which DrawnAt relies on. If
    // the surface cannot be made, the renderer stays null and SetUp fails the test.
    ScaledSpritesTest()
        : target_(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(target_ != nullptr ? SDL_CreateSoftwareRenderer(target_) : nullptr) {}
    ~ScaledSpritesTest() override {
        // The order matters: the cache holds textures of the renderer, and the renderer draws into
        // the surface, so each goes before the thing it depends on.
        sprites_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
    }
    void SetUp() override {
        // The check sits here and not in the constructor because a fatal gtest assertion returns
        // from its function, which a constructor does not allow.
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        sprites_ = std::make_unique<ScaledSprites>(renderer_);
    }

    // The colour of the target's pixel (x, y) after drawing the copy at the origin.
    SDL_Color DrawnAt(const ScaledSprites::Scaled& scaled, int x, int y) {
        // Cleared to opaque black first, so nothing of an earlier copy shows, and a see-through
        // copy blends with a known colour.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        int w = 0;
        int h = 0;
        SDL_QueryTexture(scaled.texture, nullptr, nullptr, &w, &h);
        SDL_Rect to{0, 0, w, h};
        SDL_RenderCopy(renderer_, scaled.texture, nullptr, &to);
        // SDL may queue draw commands; without the flush the surface could still hold the old
        // pixels.
        SDL_RenderFlush(renderer_);
        // Rows are pitch bytes apart, which may be more than width times four, so y is multiplied
        // by the pitch and not by the width.
        const auto* p =
            static_cast<const std::uint8_t*>(target_->pixels) + y * target_->pitch + x * 4;
        return SDL_Color{p[0], p[1], p[2], p[3]};
    }

    static void Size(const ScaledSprites::Scaled& scaled, int& w, int& h) {
        SDL_QueryTexture(scaled.texture, nullptr, nullptr, &w, &h);
    }

    // Declared before renderer_, since members are initialised in this order and the renderer is
    // made from the surface.
    SDL_Surface* target_;
    SDL_Renderer* renderer_;
    std::unique_ptr<ScaledSprites> sprites_;
};

TEST_F(ScaledSpritesTest, APartIsScaledOnceAndThenReused) {
    const engine::Image image = Filled(40, 20, 200, 100, 50, 255);
    const SDL_Rect whole{0, 0, 40, 20};
    auto first = sprites_->At(image, whole, 30, 15, WHITE, 1);
    ASSERT_TRUE(first);
    int w = 0;
    int h = 0;
    Size(*first, w, h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 15);
    EXPECT_TRUE(first->opaque);
    // The same look in the next frame must hand back the very same texture, with the count still
    // at 1.
    auto again = sprites_->At(image, whole, 30, 15, WHITE, 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->texture, first->texture);
    EXPECT_EQ(sprites_->Count(), 1u);

    const SDL_Color drawn = DrawnAt(*first, 10, 7);
    EXPECT_EQ(drawn.r, 200);
    EXPECT_EQ(drawn.g, 100);
    EXPECT_EQ(drawn.b, 50);
}

TEST_F(ScaledSpritesTest, TheTintIsInTheCopyAndAFadedCopyIsNotOpaque) {
    const engine::Image image = Filled(8, 8, 200, 100, 50, 255);
    const SDL_Rect whole{0, 0, 8, 8};
    // At its own size too: a tinted sprite is copied so that it draws without modulation.
    auto tinted = sprites_->At(image, whole, 8, 8, SDL_Color{128, 255, 0, 255}, 1);
    ASSERT_TRUE(tinted);
    EXPECT_TRUE(tinted->opaque);
    SDL_Color drawn = DrawnAt(*tinted, 4, 4);
    // Each channel is multiplied by its tint over 255: 200 * 128 / 255 is about 100, 100 * 255 /
    // 255 stays 100, and 50 * 0 is 0.
    EXPECT_NEAR(drawn.r, 100, 1);
    EXPECT_EQ(drawn.g, 100);
    EXPECT_EQ(drawn.b, 0);

    // Frame 10 is far enough from frame 1 that the new tint is not taken for a fade in progress,
    // which would give no copy.
    auto faded = sprites_->At(image, whole, 8, 8, SDL_Color{255, 255, 255, 128}, 10);
    ASSERT_TRUE(faded);
    EXPECT_FALSE(faded->opaque);
    EXPECT_NE(faded->texture, tinted->texture);
    drawn = DrawnAt(*faded, 4, 4);  // half of the sprite over black
    // Alpha 128 lets about half through: 200 becomes 100 and 100 becomes 50, with 2 allowed for
    // rounding in the scaling and the blending.
    EXPECT_NEAR(drawn.r, 100, 2);
    EXPECT_NEAR(drawn.g, 50, 2);
}

TEST_F(ScaledSpritesTest, OneSeeThroughPixelMakesTheCopyNotOpaque) {
    engine::Image image = Filled(8, 8, 10, 20, 30, 255);
    // Index 3 is alpha. Pixel (7, 7) is the last one of the 8x8 image, so the 4x4 part further
    // down does not reach it.
    image.Pixel(7, 7)[3] = 0;
    auto scaled = sprites_->At(image, SDL_Rect{0, 0, 8, 8}, 16, 16, WHITE, 1);
    ASSERT_TRUE(scaled);
    EXPECT_FALSE(scaled->opaque);
    // The part without that pixel is opaque.
    auto part = sprites_->At(image, SDL_Rect{0, 0, 4, 4}, 16, 16, WHITE, 1);
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->opaque);
}

TEST_F(ScaledSpritesTest, AnAnimatedPartIsLeftToTheRendererUntilItSettles) {
    const engine::Image image = Filled(20, 20, 1, 2, 3, 255);
    const SDL_Rect whole{0, 0, 20, 20};
    EXPECT_TRUE(sprites_->At(image, whole, 10, 10, WHITE, 1));
    // Growing frame after frame: none of these sizes is kept.
    for (int frame = 2; frame <= 6; ++frame) {
        // Sizes run from 12 in frame 2 to 16 in frame 6. An empty result tells the caller to let
        // the renderer scale the sprite itself.
        EXPECT_FALSE(sprites_->At(image, whole, 10 + frame, 10 + frame, WHITE, frame))
            << "frame " << frame;
    }
    // The one copy is the 10x10 from frame 1; the refused sizes left nothing behind.
    EXPECT_EQ(sprites_->Count(), 1u);
    // Fading frame after frame is an animation too.
    EXPECT_FALSE(sprites_->At(image, whole, 17, 17, SDL_Color{255, 255, 255, 200}, 7));
    EXPECT_FALSE(sprites_->At(image, whole, 17, 17, SDL_Color{255, 255, 255, 150}, 8));
    // Drawn at one size and tint two frames running, it is kept.
    EXPECT_FALSE(sprites_->At(image, whole, 17, 17, WHITE, 9));
    EXPECT_TRUE(sprites_->At(image, whole, 17, 17, WHITE, 10));
    // The 17x17 white copy has joined the 10x10 one.
    EXPECT_EQ(sprites_->Count(), 2u);
    // Long after the animation, a new size is kept at once.
    EXPECT_TRUE(sprites_->At(image, whole, 12, 12, WHITE, 20));
}

TEST_F(ScaledSpritesTest, APartDrawnInSeveralLooksEachFrameIsKeptInAllOfThem) {
    const engine::Image image = Filled(20, 20, 1, 2, 3, 255);
    const SDL_Rect whole{0, 0, 20, 20};
    const int sizes[] = {10, 14, 18};
    int kept = 0;
    for (std::uint64_t frame = 1; frame <= 2; ++frame) {
        // Reset each frame, so the check after the loop counts the second frame alone. Frame 1 may
        // refuse some looks, because three sizes of one part at once resemble an animation until
        // they repeat.
        kept = 0;
        for (int size : sizes) {
            kept += sprites_->At(image, whole, size, size, WHITE, frame) ? 1 : 0;
        }
    }
    EXPECT_EQ(kept, 3) << "by the second frame every look is kept";
    EXPECT_EQ(sprites_->Count(), 3u);
}

TEST_F(ScaledSpritesTest, CopiesNotDrawnForAWhileAreGivenBack) {
    const engine::Image image = Filled(20, 20, 1, 2, 3, 255);
    const SDL_Rect whole{0, 0, 20, 20};
    ASSERT_TRUE(sprites_->At(image, whole, 10, 10, WHITE, 1));
    ASSERT_TRUE(sprites_->At(image, whole, 30, 30, WHITE, 100));
    // In this frame the copy from frame 1 is KEEP_FRAMES - 1 frames old and stays. One frame later
    // its age reaches KEEP_FRAMES and it goes, as does the copy from frame 100 in frame
    // KEEP_FRAMES + 100.
    sprites_->Trim(ScaledSprites::KEEP_FRAMES);
    EXPECT_EQ(sprites_->Count(), 2u);
    sprites_->Trim(ScaledSprites::KEEP_FRAMES + 1);
    EXPECT_EQ(sprites_->Count(), 1u) << "the copy last drawn in frame 1 is dropped";
    sprites_->Trim(ScaledSprites::KEEP_FRAMES + 100);
    EXPECT_EQ(sprites_->Count(), 0u);
}

TEST_F(ScaledSpritesTest, APartOutsideThePictureOrAnEmptySizeGivesNothing) {
    const engine::Image image = Filled(10, 10, 1, 2, 3, 255);
    // On a 10x10 image these are a part ending at x = 11, one starting left of the image, one
    // without width, and one ending at y = 11.
    const SDL_Rect parts[] = {{5, 5, 6, 5}, {-1, 0, 5, 5}, {0, 0, 0, 5}, {0, 8, 10, 3}};
    for (const SDL_Rect& part : parts) {
        EXPECT_FALSE(sprites_->At(image, part, 20, 20, WHITE, 1))
            << part.x << "," << part.y << " " << part.w << "x" << part.h;
    }
    EXPECT_FALSE(sprites_->At(image, SDL_Rect{0, 0, 10, 10}, 0, 20, WHITE, 1));
    EXPECT_EQ(sprites_->Count(), 0u);
}

}  // namespace

#endif
