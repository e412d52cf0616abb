/*
 * Runs the real window backend without a screen and checks the path from SDL events to the game.
 * The tests load a demo scene, push mouse events into SDL's queue and call RunOnce, which handles
 * them and draws when something changed. What comes out is read from click counters, the scroll
 * offset, the count of drawn frames and a screenshot. If the window cannot be created, the test is
 * skipped and not failed.
 */
#include <gtest/gtest.h>

#ifdef TRUCO_HAVE_SDL_BACKEND

#include <SDL.h>

#include <cstdlib>
#include <set>

#include "EngineTestKit.h"
#include "engine/sdl/SdlBackend.h"

namespace {

// The window backend on SDL's dummy video and audio drivers: no display, no sound card.
class SdlBackendTest : public ::testing::Test {
  protected:
    // SDL reads these variables when its video and audio start, so they must be set before a
    // backend is made. The sink drops log lines, and the destructor resets it because it is shared
    // beyond this test.
    SdlBackendTest() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::DebugLog::SetSink([](const std::string&) {});
    }
    ~SdlBackendTest() override { engine::DebugLog::SetSink({}); }
};

TEST_F(SdlBackendTest, DrawsTheDemoSceneAndTurnsMouseClicksIntoClicks) {
    engine::Engine e(enginetest::kData);
    // Gives each sprite asked of it an opaque 8x8 picture with red at 220, so the test does not
    // depend on picture files.
    e.Sprites().SetGenerator([](std::string_view) -> std::optional<engine::Image> {
        engine::Image img(8, 8);
        for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
            img.rgba[i] = 220;
            img.rgba[i + 3] = 255;
        }
        return img;
    });
    int plays = 0;
    e.Operations().Register("Play", [&](engine::GameObject&, engine::GameObject*) { ++plays; });
    engine::SdlOptions options;
    options.renderer = engine::RendererKind::Software;
    // Declared after the engine it refers to, so it is destroyed first.
    std::unique_ptr<engine::SdlBackend> window;
    try {
        window = std::make_unique<engine::SdlBackend>(e, options);
    } catch (const std::exception& ex) {
        GTEST_SKIP() << "no SDL dummy video here: " << ex.what();
    }
    e.LoadScene(0);
    // Several frames let the scene settle before the count of drawn frames is compared.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(window->RunOnce(false));
    }
    EXPECT_GE(window->DrawnFrames(), 1u);
    std::uint64_t drawn = window->DrawnFrames();
    window->RunOnce(false);
    window->RunOnce(false);
    EXPECT_EQ(window->DrawnFrames(), drawn) << "a still screen is not drawn again";

    engine::Image shot = window->CaptureScreen();
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    std::set<std::uint32_t> colours;
    // Looks at one pixel in 97, about 9500 of the 921600. As 1280 is not a multiple of 97, the
    // samples shift sideways from row to row and do not stay in the same columns.
    for (std::size_t i = 0; i < shot.rgba.size(); i += 4 * 97) {
        colours.insert(std::uint32_t{shot.rgba[i]} << 16 | std::uint32_t{shot.rgba[i + 1]} << 8 |
                       shot.rgba[i + 2]);
    }
    EXPECT_GT(colours.size(), 4u) << "the screenshot is not blank";

    // A left click on btnPlay, at (-300, 120) from the centre.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = type;
        click.button.button = SDL_BUTTON_LEFT;
        // The scene measures from the centre with y upwards, SDL from the top left with y
        // downwards. So (-300, 120) becomes (640 - 300, 360 - 120), which is (340, 240).
        click.button.x = 640 - 300;
        click.button.y = 360 - 120;
        SDL_PushEvent(&click);
    }
    // One call takes both the press and the release from the queue, and together they make one
    // click.
    window->RunOnce(false);
    EXPECT_EQ(plays, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->RunOnce(false));
}

// Motion and button events keep their coordinates in different members of the SDL_Event union, so
// the type decides which to fill. held matters for motion alone, where it marks the left button as
// down. SDL copies the event, so the local one may go.
void PushMouse(Uint32 type, int x, int y, bool held) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

TEST_F(SdlBackendTest, DraggingAListScrollsItInsteadOfClicking) {
    engine::Engine e(enginetest::kData);
    int clicks = 0;
    e.Operations().Register("RowClicked",
                            [&](engine::GameObject&, engine::GameObject*) { ++clicks; });
    engine::SdlOptions options;
    options.renderer = engine::RendererKind::Software;
    options.audio = false;
    std::unique_ptr<engine::SdlBackend> window;
    try {
        window = std::make_unique<engine::SdlBackend>(e, options);
    } catch (const std::exception& ex) {
        GTEST_SKIP() << "no SDL dummy video here: " << ex.what();
    }
    e.LoadScene(6);
    // The rows fill the list, so that it has something to scroll.
    for (int i = 0; i < 10; ++i) {
        e.Instantiate("Row", *e.Find("Content"));
    }
    window->RunOnce(false);
    // The list's view spans x 760..1160 and y 260..460 on the 1280x720 screen.
    PushMouse(SDL_MOUSEBUTTONDOWN, 900, 400, true);
    PushMouse(SDL_MOUSEMOTION, 900, 350, true);
    PushMouse(SDL_MOUSEMOTION, 900, 300, true);
    PushMouse(SDL_MOUSEBUTTONUP, 900, 300, false);
    window->RunOnce(false);
    // The pointer went up from y = 400 to 300 in two moves of 50, and the content follows it one
    // to one, so the offset is 100.
    EXPECT_FLOAT_EQ(e.Find("ScrollLeaderboard")->Scroll()->offset, 100);
    EXPECT_EQ(clicks, 0);
    // Press and release are 3 and 2 pixels apart, little enough not to count as a drag.
    PushMouse(SDL_MOUSEBUTTONDOWN, 900, 300, true);
    PushMouse(SDL_MOUSEBUTTONUP, 903, 302, false);
    window->RunOnce(false);
    EXPECT_EQ(clicks, 1) << "a press that stays put is a click";
}

}  // namespace

#endif
