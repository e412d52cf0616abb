/*
 * Checks what the engine draws, from PNG encoding up to whole frames. The fixture installs a
 * generator that makes two plain sprites, then loads scene 0; tests change objects there and look
 * either at the draw commands of a built frame or at the pixels of a captured one. Commands show
 * tint, clip, flip and text before drawing, while pixels show what the headless backend made of
 * them. Positions are reckoned from the centre of the 1280 by 720 picture with y upwards, whereas
 * image rows count downwards, so (x, y) is read at (640 + x, 360 - y).
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "EngineTestKit.h"
#include "engine/PngEncoder.h"

namespace {

using enginetest::EngineTest;

engine::Image Solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
    return img;
}

// PNG stores its numbers with the highest byte first. The caller must leave four bytes from at
// onwards.
std::uint32_t ReadUint32(const std::vector<std::uint8_t>& d, std::size_t at) {
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) |
           (std::uint32_t{d[at + 2]} << 8) | d[at + 3];
}

TEST(PngEncoderTest, WritesChunksThatDecodeBackToThePixels) {
    engine::Image img = Solid(3, 2, 10, 20, 30);
    img.Pixel(2, 1)[0] = 200;
    std::vector<std::uint8_t> png = engine::PngEncoder::Encode(img, false);
    // 33 bytes are the 8 of the signature and the 25 of the IHDR chunk, so the fixed offsets read
    // below lie inside the data.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // Width follows the signature, the chunk length and the chunk type, 8 + 4 + 4 = 16.
    EXPECT_EQ(ReadUint32(png, 16), 3u);
    EXPECT_EQ(ReadUint32(png, 20), 2u);
    EXPECT_EQ(png[25], 2) << "colour type RGB";
    // Walk the chunks, checking each CRC, and inflate the image data.
    std::size_t at = 8;
    std::vector<std::uint8_t> idat;
    while (at < png.size()) {
        std::uint32_t length = ReadUint32(png, at);
        std::string type(png.begin() + static_cast<long>(at) + 4,
                         png.begin() + static_cast<long>(at) + 8);
        // A chunk's CRC covers its four type bytes and its data, but not the length.
        uLong crc = crc32(0, png.data() + at + 4, length + 4);
        EXPECT_EQ(ReadUint32(png, at + 8 + length), crc) << type;
        if (type == "IDAT") {
            idat.insert(idat.end(), png.begin() + static_cast<long>(at) + 8,
                        png.begin() + static_cast<long>(at + 8 + length));
        }
        at += 12 + length;
    }
    // Each of the two rows has one filter byte before its 3 * 3 colour bytes, 20 bytes in all. The
    // pixel checks below compare directly with the picture, so they hold for unfiltered rows.
    std::vector<std::uint8_t> raw(2 * (1 + 3 * 3));
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &size, idat.data(), idat.size()), Z_OK);
    EXPECT_EQ(size, raw.size());
    EXPECT_EQ(raw[1], 10);
    // The second row starts at 10, and its filter byte and two pixels come before this one, so the
    // red of the last pixel is at 17.
    EXPECT_EQ(raw[10 + 1 + 6], 200) << "last pixel of the second row";
    EXPECT_THROW(engine::PngEncoder::Encode(engine::Image{}, false), std::invalid_argument);
}

class RenderTest : public EngineTest {
  protected:
    RenderTest() {
        // Set before the scene loads so that sprites the scene asks for come from here; an unknown
        // path gives nothing, as a missing picture would.
        engine.Sprites().SetGenerator([](std::string_view path) -> std::optional<engine::Image> {
            if (path == "Cards/Ace") {
                return Solid(40, 60, 255, 0, 0);
            }
            if (path == "Cards/Back") {
                return Solid(40, 60, 0, 0, 255);
            }
            return std::nullopt;
        });
        engine.LoadScene(0);
    }
    static const std::uint8_t* At(const engine::Image& img, int x, int y) {
        return img.Pixel(x, y);
    }
};

TEST_F(RenderTest, TheHeadlessFrameShowsRectsSpritesAndText) {
    engine::Image frame = screen.CaptureScreen();
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    // The background fills the corner; the card sprite (red) sits at (250, 60) from the centre.
    EXPECT_EQ(At(frame, 5, 5)[1], engine::Color::ToByte(0.3f));
    const std::uint8_t* card = At(frame, 640 + 250, 360 - 60);
    EXPECT_EQ(card[0], 255);
    EXPECT_EQ(card[2], 0);
    // The title's white glyphs are somewhere in its box at the top.
    int white = 0;
    for (int y = 20; y < 110; ++y) {
        for (int x = 190; x < 1090; ++x) {
            white += At(frame, x, y)[0] > 200 && At(frame, x, y)[2] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 500);
    // The locked button is drawn in its disabled colour, darker than the enabled one.
    const std::uint8_t* play = At(frame, 640 - 300 - 150, 360 - 120 + 40);
    const std::uint8_t* locked = At(frame, 640 - 300 - 150, 360 + 40);
    EXPECT_GT(play[0], locked[0]);
}

// A window lays out the first frame's texts before any picture is drawn: the texts come as the
// frame itself draws them, no picture is asked for, and an image keeps the picture it has.
TEST_F(RenderTest, TheTextsOfAFrameComeWithoutAskingForAPicture) {
    int asked = 0;
    engine.Sprites().SetGenerator([&asked](std::string_view) -> std::optional<engine::Image> {
        ++asked;
        return Solid(40, 60, 255, 0, 0);
    });
    auto textsOf = [](const std::vector<engine::DrawCommand>& commands) {
        std::vector<engine::DrawCommand> texts;
        for (const auto& cmd : commands) {
            if (cmd.kind == engine::DrawCommand::Kind::Text) {
                texts.push_back(cmd);
            }
        }
        return texts;
    };
    auto cardPicture = [&] {
        for (const auto& cmd : engine.BuildFrame()) {
            if (cmd.source == engine.Find("imgCard")) {
                return cmd.sprite;
            }
        }
        return static_cast<const engine::Image*>(nullptr);
    };

    // Asked before the first BuildFrame of this test, because building a frame fetches sprites and
    // the count would no longer be 0.
    const std::vector<engine::DrawCommand> early = engine.TextsOfTheFrame();
    EXPECT_EQ(asked, 0);
    const std::vector<engine::DrawCommand> drawn = textsOf(engine.BuildFrame());
    ASSERT_FALSE(drawn.empty());
    ASSERT_EQ(early.size(), drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(early[i].text, drawn[i].text);
        EXPECT_EQ(early[i].fontPx, drawn[i].fontPx);
        EXPECT_FLOAT_EQ(early[i].rect.x, drawn[i].rect.x) << drawn[i].text;
        EXPECT_FLOAT_EQ(early[i].rect.y, drawn[i].rect.y) << drawn[i].text;
        EXPECT_FLOAT_EQ(early[i].rect.w, drawn[i].rect.w) << drawn[i].text;
        EXPECT_FLOAT_EQ(early[i].rect.h, drawn[i].rect.h) << drawn[i].text;
    }
    const engine::Image* card = cardPicture();
    ASSERT_NE(card, nullptr);
    const int askedOnce = asked;
    // A second text pass after the sprites are loaded must neither drop nor fetch one, so the same
    // pointer and the same count are expected.
    engine.TextsOfTheFrame();
    EXPECT_EQ(cardPicture(), card);
    EXPECT_EQ(asked, askedOnce);
}

TEST_F(RenderTest, AHeldButtonShowsItsPressedColour) {
    // Builds a fresh frame on each call, so the tint reflects the pointer state at that moment; a
    // name with no command gives a default colour.
    auto tintOf = [&](const char* name) {
        for (const auto& cmd : engine.BuildFrame()) {
            if (cmd.source == engine.Find(name)) {
                return cmd.color;
            }
        }
        return engine::Color{};
    };
    engine::Color normal = tintOf("btnPlay");
    engine.PointerDown(640 - 300, 360 - 120);  // on its label
    EXPECT_LT(tintOf("btnPlay").r, normal.r);
    engine.PointerUp();
    EXPECT_EQ(tintOf("btnPlay"), normal);
    engine.PointerDown(640 - 300, 360);  // the locked button does not react
    EXPECT_EQ(tintOf("btnLocked").a, engine.Find("btnLocked")->Button()->disabledColor.a * 1.0f);
}

TEST_F(RenderTest, HiddenPanelsAreNotDrawnAndMirroredSpritesFlip) {
    engine::GameObject& panel = *engine.Find("PanelPause");
    engine::Image before = screen.CaptureScreen();
    panel.SetScale(1);
    engine::Image shown = screen.CaptureScreen();
    EXPECT_LT(shown.Pixel(5, 5)[1], before.Pixel(5, 5)[1]) << "the dark panel covers the scene";

    engine::GameObject& card = *engine.Find("imgCard");
    // A negative scale mirrors the sprite, and the command carries this as two flip flags.
    card.rect.scale = {-1, -1};
    engine.BuildFrame();
    bool flipped = false;
    for (const auto& cmd : engine.Canvas().Commands()) {
        if (cmd.source == &card) {
            flipped = cmd.flipX && cmd.flipY;
        }
    }
    EXPECT_TRUE(flipped);
}

TEST_F(RenderTest, ScreenCapturesBecomePngFiles) {
    std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "shared img.png";
    screen.SavePng(file);
    std::ifstream in(file, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_EQ(engine.CaptureScreen().width, 1280) << "the engine asks its backend";
}

TEST_F(RenderTest, PicturesWhosePixelsDoNotMatchTheirSizeAreRefused) {
    engine::Image broken(64, 64);
    // 64 by 64 pixels need 16384 bytes, so a drawing loop that went by the size would read far
    // past these 16.
    broken.rgba.resize(16);
    engine.Sprites().Put("Cards/Broken", broken);
    engine.Sprites().SetGenerator([&](std::string_view) { return std::optional(broken); });
    EXPECT_EQ(engine.Sprites().Get("Cards/Broken"), nullptr);
    engine.Find("imgCard")->SetSprite("Cards/Broken");
    screen.CaptureScreen();
    EXPECT_TRUE(Logged("wrong number of pixels"));
}

TEST_F(RenderTest, MissingSpritesAreLoggedOnceAndDrawNothing) {
    engine.Find("imgCard")->SetSprite("Cards/Nothing");
    screen.CaptureScreen();
    // The second capture asks for the same missing sprite again, and the one line expected shows
    // that the miss is remembered.
    screen.CaptureScreen();
    int lines = 0;
    for (const auto& l : log) {
        lines += l.find("Cards/Nothing") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(RenderTest, ValuesNoSceneUsesAreClampedOrLeftUndrawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using Change = std::function<void(engine::GameObject & card, engine::GameObject & title)>;
    struct Case {
        const char* what;
        Change apply;
    };
    const Case cases[] = {
        {"colours beyond 0..1",
         [&](auto& card, auto&) {
             card.Image()->color = {5, -3, nan, 7};
         }},
        {"a huge rectangle",
         [](auto& card, auto&) {
             // 3e20 is a finite float, but its square is beyond the largest one, about 3.4e38, so
             // an area computed from it becomes infinite.
             card.rect.size = {3e20f, 3e20f};
         }},
        {"an infinite scale",
         [](auto& card, auto&) {
             card.rect.scale = {1e30f, 1e30f};
         }},
        {"a rectangle at NaN",
         [&](auto& card, auto&) {
             card.rect.position = {nan, nan};
         }},
        {"a NaN rotation", [&](auto& card, auto&) { card.rect.rotation = nan; }},
        {"a huge title", [](auto&, auto& title) { title.Text()->size = 877770; }},
        {"a title of NaN size", [&](auto&, auto& title) { title.Text()->size = nan; }},
        {"a clip far away",
         [](auto& card, auto&) {
             card.SetClipsChildren(true);
             card.rect.position = {1e30f, -1e30f};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading the scene again undoes the previous case, so each value is tried alone.
        engine.LoadScene(0);
        c.apply(*engine.Find("imgCard"), *engine.Find("textTitle"));
        for (const auto& cmd : engine.BuildFrame()) {
            for (float v : {cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a}) {
                // Written so that NaN fails, as comparisons with it are false. A shape left out of
                // the frame passes, because only existing commands are checked.
                EXPECT_TRUE(v >= 0 && v <= 1) << v;
            }
            EXPECT_TRUE(std::abs(cmd.rect.x) <= 1e6f && cmd.rect.w <= 1e6f) << cmd.rect.w;
            EXPECT_LE(cmd.fontPx, engine::DrawCommand::kLargestFontPx);
            EXPECT_TRUE(std::isfinite(cmd.rotation));
        }
        engine::Image frame = screen.CaptureScreen();
        EXPECT_EQ(frame.width, 1280);
    }
}

}  // namespace

namespace {

// A long text that fits its height to its lines scrolls inside its view, and nothing of it is
// drawn outside the view, in the headless picture as in the window.
TEST_F(RenderTest, ALongTextGrowsToItsLinesAndShowsOnlyInsideItsScrollView) {
    engine::GameObject& view = engine.Find("Background")->AddChild("TextView");
    view.rect.position = {-300, -260};
    view.rect.size = {400, 100};
    // The content is given by name before the child exists, so it is looked up later, when the
    // view needs it.
    view.AddScroll().content = "LongText";
    engine::GameObject& content = view.AddChild("LongText");
    // Anchors and pivot at the top edge keep the top in place, so added height goes downwards; the
    // anchors also span the view's width.
    content.rect.anchorMin = {0, 1};
    content.rect.anchorMax = {1, 1};
    content.rect.pivot = {0.5f, 1};
    content.rect.size = {0, 10};
    engine::TextPart& text = content.AddText();
    for (int line = 0; line < 30; ++line) {
        text.value += "Line " + std::to_string(line) + "\n";
    }
    text.value += "The last line";
    text.size = 20;
    text.color = {0, 1, 0, 1};
    text.vAlign = engine::VAlign::Top;
    text.fitHeight = true;

    engine.BuildFrame();
    // 30 numbered lines and the last one, each 20 * 1.17 = 23.4 high, make about 725.
    EXPECT_NEAR(content.WorldRect().h, 31 * 20 * 1.17f, 1) << "as tall as its 31 lines";
    // Needs the frame built above, as the scroll range follows from the fitted height: about 725 -
    // 100 = 625.
    engine.Scroll(view, 1000);
    engine.BuildFrame();
    EXPECT_NEAR(view.Scroll()->offset, content.WorldRect().h - 100, 1) << "down to its end";

    const engine::RectF inside = engine.Canvas().ToScreen(view.WorldRect());
    const engine::Image frame = screen.CaptureScreen();
    int green = 0;
    int outside = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = At(frame, x, y);
            if (p[1] > 200 && p[0] < 60 && p[2] < 60) {
                ++green;
                // The half added to x and y tests the pixel's centre rather than its corner
                // against the view.
                outside +=
                    inside.Contains(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) ? 0
                                                                                                : 1;
            }
        }
    }
    EXPECT_GT(green, 100) << "the last lines show in the view";
    EXPECT_EQ(outside, 0) << "no letter is drawn outside the view";
}

}  // namespace
