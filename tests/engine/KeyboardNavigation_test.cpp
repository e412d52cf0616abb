/*
 * Checks moving through the fixture menu with the keyboard: which controls can be reached, in what
 * order, how the ring is drawn, and how pointer and keys share the focus. The fixture records the
 * operations, loads scene 0 and then turns navigation on. Tests press keys through the headless
 * screen and compare the focused name, while ring and highlight are judged from the drawing
 * commands of a newly built frame. The first arrow or Tab after a load only shows the starting
 * control, so key counts below include that extra press.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestKit.h"
#include "engine/Canvas.h"

namespace {

using engine::Key;
using enginetest::EngineTest;

// The fixture menu: btnPlay at the top left, the locked button below it, the name field below
// that, two music toggles side by side at the right, the language list under them, and the
// pause panel (hidden) covering everything with its resume button.
class KeyboardNavigationTest : public EngineTest {
  protected:
    KeyboardNavigationTest() {
        for (const char* op : {"Play", "MusicChanged", "LanguageChanged", "NameTyped", "Resume"}) {
            Record(op);
        }
        engine.LoadScene(0);
        engine.SetKeyboardNavigation(true);
    }
    engine::GameObject& Get(const char* name) { return *engine.Find(name); }

    std::string FocusName() const {
        return engine.KeyFocus() != nullptr ? engine.KeyFocus()->Name() : "-";
    }

    std::vector<std::string> Names(const std::vector<engine::GameObject*>& objects) {
        std::vector<std::string> names;
        for (const engine::GameObject* o : objects) {
            names.push_back(o->Name());
        }
        return names;
    }

    // Whether this frame draws the keyboard's ring round the object.
    bool RingAround(const engine::GameObject& object) {
        // The source check ties the ring to this object, and the kind check leaves out other
        // drawing in the same colour.
        const auto& commands = engine.BuildFrame();
        return std::any_of(commands.begin(), commands.end(), [&](const engine::DrawCommand& c) {
            return c.source == &object && c.kind == engine::DrawCommand::Kind::Rect &&
                   c.color == engine::Canvas::kFocusEdge;
        });
    }

    bool AnyRing() {
        const auto& commands = engine.BuildFrame();
        return std::any_of(commands.begin(), commands.end(), [](const engine::DrawCommand& c) {
            return c.color == engine::Canvas::kFocusEdge;
        });
    }

    bool Lit(const engine::GameObject& object) {
        const auto& commands = engine.BuildFrame();
        // The highlight is recognised as an additive drawing command that belongs to the object.
        return std::any_of(commands.begin(), commands.end(), [&](const engine::DrawCommand& c) {
            return c.source == &object && c.additive;
        });
    }
};

TEST_F(KeyboardNavigationTest, OffUntilTheGameTurnsItOn) {
    // The fixture has turned navigation on, so it is switched off here. Without it, Down and Enter
    // must neither place a focus nor call an operation.
    engine.SetKeyboardNavigation(false);
    screen.Press(Key::Down);
    screen.Press(Key::Enter);
    EXPECT_EQ(engine.KeyFocus(), nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(AnyRing());
}

TEST_F(KeyboardNavigationTest, TabGoesRowByRowOverWhatCanBeClickedAndRoundAgain) {
    EXPECT_EQ(Names(engine.FocusOrder()),
              (std::vector<std::string>{"btnPlay", "InputFieldName", "ToggleOnMusic",
                                        "ToggleOffMusic", "Dropdown"}))
        << "the locked button and the hidden panel's button are left out";
    EXPECT_FALSE(AnyRing()) << "no ring before the first key";
    screen.Press(Key::Tab);
    EXPECT_EQ(FocusName(), "btnPlay") << "the first key shows where the keyboard starts";
    EXPECT_TRUE(RingAround(Get("btnPlay")));
    std::vector<std::string> visited;
    // The ring already stands on btnPlay, so five more presses pass the other four controls and
    // come back to it.
    for (int i = 0; i < 5; ++i) {
        screen.Press(Key::Tab);
        visited.push_back(FocusName());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"InputFieldName", "ToggleOnMusic",
                                                 "ToggleOffMusic", "Dropdown", "btnPlay"}));
}

TEST_F(KeyboardNavigationTest, ArrowsGoToTheNearestControlThatWay) {
    // Like Tab, a first arrow shows the starting control without moving on from it.
    screen.Press(Key::Down);
    ASSERT_EQ(FocusName(), "btnPlay");
    screen.Press(Key::Up);
    EXPECT_EQ(FocusName(), "btnPlay") << "nothing above: it stays";
    screen.Press(Key::Down);
    EXPECT_EQ(FocusName(), "InputFieldName") << "the locked button is passed over";
    EXPECT_EQ(engine.Focused(), &Get("InputFieldName")) << "typing goes to the field";
    engine.TypeText("Ana");
    screen.Press(Key::Right);
    EXPECT_EQ(FocusName(), "InputFieldName") << "left and right belong to the field";
    // Up and Down still leave the field, unlike Left and Right, which are kept for editing.
    // Leaving ends the edit, and this is what calls NameTyped below.
    screen.Press(Key::Down);
    EXPECT_EQ(FocusName(), "Dropdown");
    EXPECT_EQ(engine.Focused(), nullptr) << "leaving the field ends its edit";
    EXPECT_EQ(calls, std::vector<std::string>{"NameTyped(InputFieldName,-)"});
    screen.Press(Key::Up);
    EXPECT_EQ(FocusName(), "ToggleOnMusic");
    screen.Press(Key::Right);
    EXPECT_EQ(FocusName(), "ToggleOffMusic");
    screen.Press(Key::Left);
    screen.Press(Key::Up);
    EXPECT_EQ(FocusName(), "InputFieldName") << "far off the line, but its centre is higher";
    screen.Press(Key::Up);
    EXPECT_EQ(FocusName(), "btnPlay");
}

TEST_F(KeyboardNavigationTest, EnterAndSpaceActAsAClick) {
    screen.Press(Key::Enter);
    EXPECT_TRUE(calls.empty()) << "Enter before any key has nothing to act on";
    // The ring lands on btnPlay and not on the control after it, so the Enter before had not
    // placed a focus either.
    screen.Press(Key::Tab);
    screen.Press(Key::Enter);
    screen.Press(Key::Space);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Play(btnPlay,textTitle)", "Play(btnPlay,textTitle)"}));

    // From btnPlay the three presses pass the name field and ToggleOnMusic and stop at
    // ToggleOffMusic.
    for (int i = 0; i < 3; ++i) {
        screen.Press(Key::Tab);
    }
    ASSERT_EQ(FocusName(), "ToggleOffMusic");
    screen.Press(Key::Enter);
    EXPECT_TRUE(Get("ToggleOffMusic").Toggle()->IsOn());
    EXPECT_FALSE(Get("ToggleOnMusic").Toggle()->IsOn());
}

TEST_F(KeyboardNavigationTest, AnOpenListTakesTheArrowsUntilEnterOrEscape) {
    // One press shows btnPlay and four more lead to the list.
    for (int i = 0; i < 5; ++i) {
        screen.Press(Key::Tab);
    }
    ASSERT_EQ(FocusName(), "Dropdown");
    screen.Press(Key::Enter);
    ASSERT_EQ(engine.OpenDropdown(), &Get("Dropdown"));
    // While the list is open the arrows change its value at once, before Enter. With three options
    // the highest value is 2, so three presses reach it from any start; one Up then gives 1, which
    // Enter keeps.
    screen.Press(Key::Down);
    screen.Press(Key::Down);
    screen.Press(Key::Down);
    EXPECT_EQ(Get("Dropdown").Dropdown()->Value(), 2) << "the last option is as far as it goes";
    screen.Press(Key::Up);
    screen.Press(Key::Enter);
    EXPECT_EQ(engine.OpenDropdown(), nullptr);
    EXPECT_EQ(Get("Dropdown").Dropdown()->Value(), 1);
    EXPECT_EQ(FocusName(), "Dropdown");

    screen.Press(Key::Enter);
    screen.Press(Key::Escape);
    EXPECT_EQ(engine.OpenDropdown(), nullptr);
}

TEST_F(KeyboardNavigationTest, APanelInFrontKeepsTheKeysToItself) {
    screen.Press(Key::Tab);
    ASSERT_EQ(FocusName(), "btnPlay");
    // Showing the panel leaves btnPlay focused but covered. The focus order shrinks to what the
    // panel offers, so the next arrow goes to its button instead of a neighbour of btnPlay.
    Get("PanelPause").SetScale(1);
    EXPECT_FALSE(AnyRing()) << "the ring of a covered button does not show through the panel";
    EXPECT_EQ(Names(engine.FocusOrder()), std::vector<std::string>{"btnResume"});
    screen.Press(Key::Down);
    EXPECT_EQ(FocusName(), "btnResume");
    EXPECT_TRUE(RingAround(Get("btnResume")));
    screen.Press(Key::Enter);
    EXPECT_EQ(calls, std::vector<std::string>{"Resume(btnResume,-)"});
}

TEST_F(KeyboardNavigationTest, AClickHidesTheRingAndTheKeysGoOnFromWhatWasClicked) {
    screen.Press(Key::Tab);
    ASSERT_TRUE(AnyRing());
    // The language list sits at (250, -260) from the centre.
    screen.ClickAtDesign(640 + 250, 360 - 260);
    // The first click opens the list and this one closes it again. An open list would take the Up
    // key below for itself and the focus would not move.
    screen.ClickAtDesign(640 + 250, 360 - 260);
    EXPECT_FALSE(AnyRing());
    EXPECT_EQ(FocusName(), "Dropdown");
    // After a click the key moves on at once from the clicked control, here to the toggle above
    // the list, and brings the ring back.
    screen.Press(Key::Up);
    EXPECT_EQ(FocusName(), "ToggleOnMusic");
    EXPECT_TRUE(RingAround(Get("ToggleOnMusic")));
}

TEST_F(KeyboardNavigationTest, TheScreensOrderComesFirstAndIsForgottenAtALoad) {
    // A name that is not found is skipped. The two named controls that exist come first, and the
    // remaining ones follow in their usual row order.
    engine.SetFocusOrder({"Dropdown", "missing", "ToggleOnMusic"});
    EXPECT_EQ(Names(engine.FocusOrder()),
              (std::vector<std::string>{"Dropdown", "ToggleOnMusic", "btnPlay", "InputFieldName",
                                        "ToggleOffMusic"}));
    screen.Press(Key::Tab);
    EXPECT_EQ(FocusName(), "Dropdown");
    // Names before the star go to the front and names after it to the end, with the unnamed
    // controls in between.
    engine.SetFocusOrder({"ToggleOffMusic", "*", "btnPlay"});
    EXPECT_EQ(Names(engine.FocusOrder()),
              (std::vector<std::string>{"ToggleOffMusic", "InputFieldName", "ToggleOnMusic",
                                        "Dropdown", "btnPlay"}))
        << "the rest, row by row, where the star stands";
    // Loading drops both the focus and the order that was set, so btnPlay leads the list again.
    engine.LoadScene(0);
    EXPECT_EQ(engine.KeyFocus(), nullptr);
    EXPECT_EQ(Names(engine.FocusOrder()).front(), "btnPlay");
}

TEST_F(KeyboardNavigationTest, TheControlUnderThePointerLightsUp) {
    // Adds up red, green and blue at the button's centre. Image rows count from the top, so the
    // row is 360 - 120 = 240, while the design height used for hovering is 360 + 120 = 480.
    auto brightness = [this] {
        engine::Image shot = screen.CaptureScreen();
        const std::uint8_t* p = shot.Pixel(640 - 300, 360 - 120);
        return p[0] + p[1] + p[2];
    };
    const int plain = brightness();
    screen.HoverAtDesign(640 - 300, 360 + 120);
    EXPECT_EQ(engine.Hovered(), &Get("btnPlay"));
    EXPECT_TRUE(Lit(Get("btnPlay")));
    // The margin of 30 is on the sum of the three channels, so the button must become visibly
    // brighter and not just differ by rounding.
    EXPECT_GT(brightness(), plain + 30);

    // 120 units below the centre of btnPlay, where btnLocked lies.
    screen.HoverAtDesign(640 - 300, 360);
    EXPECT_EQ(engine.Hovered(), nullptr) << "a locked button does not light up";
    EXPECT_FALSE(Lit(Get("btnLocked")));
    EXPECT_FALSE(Lit(Get("btnPlay")));

    screen.HoverAtDesign(640 - 300, 360 + 120);
    Get("PanelPause").SetScale(1);
    screen.HoverAtDesign(640 - 300, 360 + 120);
    EXPECT_EQ(engine.Hovered(), nullptr) << "the panel in front is under the pointer";
    engine.PointerLeft();
    EXPECT_EQ(engine.Hovered(), nullptr);
}

}  // namespace
