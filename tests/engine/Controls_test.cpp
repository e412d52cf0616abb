/*
 * Drives the controls of the fixture scene by clicks, keys and typed text, and checks both their
 * state and the operations they call. The fixture replaces the scene's operations with recorders,
 * so a test reads the calls as text such as "Play(btnPlay,textTitle)", sender first and argument
 * second. Parts that only show a state, such as a checkmark, a placeholder or a caret, are brought
 * up to date by BuildFrame, so the tests build a frame before looking at them.
 */
#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace {

using enginetest::EngineTest;

class ControlsTest : public EngineTest {
  protected:
    // The recorders are registered before the scene loads, so an operation called during loading
    // would be recorded too.
    ControlsTest() {
        for (const char* op :
             {"Play", "MusicChanged", "LanguageChanged", "NameTyped", "Resume", "Back"}) {
            Record(op);
        }
        engine.LoadScene(0);
    }
    // Find's result is dereferenced unchecked, so the name must exist in the scene.
    engine::GameObject& Get(const char* name) { return *engine.Find(name); }
};

TEST_F(ControlsTest, ButtonsCallTheirOperationOnlyWhenShownAndInteractable) {
    EXPECT_TRUE(screen.Click("btnPlay"));
    EXPECT_TRUE(screen.Click("textBtnPlay")) << "a click on the label goes to its button";
    EXPECT_FALSE(screen.Click("btnLocked"));
    EXPECT_FALSE(screen.Click("btnResume")) << "its panel has scale 0";
    // The panel is shown and hidden by its scale; at 0 its button takes no clicks even though it
    // exists.
    Get("PanelPause").SetScale(1);
    EXPECT_TRUE(screen.Click("btnResume"));
    EXPECT_EQ(calls, (std::vector<std::string>{"Play(btnPlay,textTitle)", "Play(btnPlay,textTitle)",
                                               "Resume(btnResume,-)"}));
}

TEST_F(ControlsTest, ClicksOnTheScreenHitTheTopmostObject) {
    // btnPlay sits at (-300, 120) from the centre of the 1280x720 canvas.
    EXPECT_TRUE(screen.ClickAtDesign(640 - 300, 360 + 120));
    EXPECT_EQ(calls.size(), 1u);
    Get("PanelPause").SetScale(1);  // a full-screen panel covers the button
    EXPECT_FALSE(screen.ClickAtDesign(640 - 300, 360 + 120));
    EXPECT_EQ(calls.size(), 1u);

    // The same spot in a window of another shape: the layout scales with it.
    Get("PanelPause").SetScale(0);
    // The window is now half as wide and half as high. The design point stays (340, 480), while
    // its place in window pixels moves with the scale.
    screen.Resize(640, 360);
    EXPECT_TRUE(screen.ClickAtDesign(640 - 300, 360 + 120));
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ControlsTest, TogglesOfAGroupActAsRadioButtons) {
    engine::TogglePart& on = *Get("ToggleOnMusic").Toggle();
    engine::TogglePart& off = *Get("ToggleOffMusic").Toggle();
    EXPECT_TRUE(on.IsOn());
    EXPECT_TRUE(screen.Click("ToggleOffMusic"));
    EXPECT_TRUE(off.IsOn());
    EXPECT_FALSE(on.IsOn());
    // The recorded sender is ToggleOnMusic although the other toggle was clicked: the call comes
    // from the one being switched off by its group.
    EXPECT_EQ(calls, std::vector<std::string>{"MusicChanged(ToggleOnMusic,-)"});
    screen.Click("ToggleOffMusic");
    EXPECT_TRUE(off.IsOn()) << "clicking the one that is on keeps it on";
    on.SetIsOn(true);
    EXPECT_FALSE(off.IsOn());
    EXPECT_EQ(calls.size(), 2u) << "a change in code notifies too";
    // This changes the state without a call, so the count stays at 2; the frame built next still
    // hides the checkmark.
    on.SetIsOnWithoutNotify(false);
    EXPECT_EQ(calls.size(), 2u);
    engine.BuildFrame();
    EXPECT_FALSE(Get("ToggleOnMusic").FindChild("Checkmark")->Active());
}

TEST_F(ControlsTest, DropdownsOpenAndChooseAnOptionByClicks) {
    engine::GameObject& list = Get("Dropdown");
    EXPECT_TRUE(screen.Click("Dropdown"));
    EXPECT_TRUE(list.Dropdown()->IsExpanded());
    // The options are drawn in rows of the list's height (upwards here, as the list sits
    // low on the screen); a click on the row of the third option chooses it.
    engine::RectF row;
    // Takes the row's rectangle from the drawing commands, so the click below goes where the
    // option is really drawn.
    for (const auto& cmd : engine.BuildFrame()) {
        if (cmd.text == "Spanish") {
            row = cmd.rect;
        }
    }
    // Both rectangles have to be in window pixels to be compared, and there y points down: a
    // smaller y means the row lies above the list.
    engine::RectF box = engine.Canvas().ToScreen(list.WorldRect());
    EXPECT_NEAR(row.h, box.h, 0.5);
    EXPECT_LT(row.y, box.y);
    EXPECT_TRUE(engine.ClickAt(row.x + 5, row.y + row.h / 2));
    EXPECT_FALSE(list.Dropdown()->IsExpanded());
    EXPECT_EQ(list.Dropdown()->Value(), 2);
    EXPECT_EQ(Get("Label").Text()->value, "Spanish");
    EXPECT_EQ(calls, std::vector<std::string>{"LanguageChanged(Dropdown,-)"});

    // There are three options, so values run from 0 to 2: 7 becomes 2 and -1 becomes 0.
    list.Dropdown()->SetValue(7);
    EXPECT_EQ(list.Dropdown()->Value(), 2) << "clamped to the options";
    list.Dropdown()->SetValue(-1);
    EXPECT_EQ(list.Dropdown()->Value(), 0);
    // Option 0 is the chosen one at this point, so the new text must reach the label as well.
    list.Dropdown()->SetOptionText(0, "Inglês");
    EXPECT_EQ(Get("Label").Text()->value, "Inglês");

    screen.Click("Dropdown");
    screen.Press(engine::Key::Escape);
    EXPECT_FALSE(list.Dropdown()->IsExpanded()) << "Esc closes an open list first";
}

struct Typing {
    const char* typed;
    const char* expected;
};

// ControlsTest is a plain fixture without parameters, so the parameter interface is added as a
// second base.
class InputFieldTest : public ControlsTest, public ::testing::WithParamInterface<Typing> {};

// The limit is twelve characters, not bytes: twelve é are kept although they take 24 bytes in
// UTF-8.
TEST_P(InputFieldTest, KeepsPrintableTextUpToItsLimit) {
    ASSERT_TRUE(screen.Click("InputFieldName"));
    screen.Paste(GetParam().typed);
    EXPECT_EQ(Get("InputFieldName").InputField()->Text(), GetParam().expected);
}

// Unwanted characters are dropped one by one and the text around them stays: of the colour
// sequence only the escape character goes, leaving "[31mred". A malformed sequence vanishes with
// all its bytes, so "a" and "z" end up side by side.
INSTANTIATE_TEST_SUITE_P(
    Texts, InputFieldTest,
    ::testing::Values(Typing{"Ana", "Ana"}, Typing{"line\nbreak\ttab", "linebreaktab"},
                      Typing{"\x1b[31mred", "[31mred"}, Typing{"João", "João"},
                      Typing{"abcdefghijklmnop", "abcdefghijkl"},
                      Typing{"ééééééééééééé", "éééééééééééé"}, Typing{"bad\xff\xfe", "bad"},
                      // Overlong, surrogate and beyond-Unicode sequences.
                      Typing{"a\xC0\x80z", "az"}, Typing{"a\xED\xA0\x80z", "az"},
                      Typing{"a\xF4\x90\x80\x80z", "az"}, Typing{"a\xF7\xBF\xBF\xBFz", "az"},
                      Typing{"a\xE0\x80\xAFz", "az"},
                      // C1 controls and the Unicode line separators.
                      Typing{"a\xC2\x85z\xC2\x9By", "azy"}, Typing{"a\xE2\x80\xA8z", "az"},
                      // The largest characters of each length stay.
                      Typing{"\xC2\xA0\xEF\xBF\xBD\xF4\x8F\xBF\xBF",
                             "\xC2\xA0\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
                      Typing{"\xF0\x9F\x82\xA1 ok", "\xF0\x9F\x82\xA1 ok"}));

TEST_F(ControlsTest, InputFieldsTypeEraseAndEndTheEdit) {
    engine::InputFieldPart& field = *Get("InputFieldName").InputField();
    engine.TypeText("ignored");
    EXPECT_EQ(field.Text(), "") << "typing goes nowhere without focus";

    ASSERT_TRUE(screen.Click("InputFieldName"));
    EXPECT_TRUE(field.IsFocused());
    engine.TypeText("Zé");
    // "Zé" is three bytes long; removing just the last one would leave half a character behind.
    screen.Press(engine::Key::Backspace);
    EXPECT_EQ(field.Text(), "Z") << "backspace removes a whole character";
    engine.TypeText("ico");
    engine.BuildFrame();
    EXPECT_FALSE(Get("Placeholder").Active());
    // The bar is the caret of a focused field. It is part of the drawn text only, as Text() does
    // not contain it.
    EXPECT_EQ(Get("Text").Text()->value, "Zico|");
    screen.Press(engine::Key::Enter);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(calls, std::vector<std::string>{"NameTyped(InputFieldName,-)"});

    EXPECT_TRUE(screen.Type("InputFieldName", "!"));
    EXPECT_EQ(field.Text(), "Zico!");
    field.SetText("");
    engine.BuildFrame();
    EXPECT_TRUE(Get("Placeholder").Active());

    // The mask applies to what is drawn, with one star for each character.
    field.password = true;
    field.SetText("abc");
    engine.BuildFrame();
    EXPECT_EQ(Get("Text").Text()->value, "***");
}

TEST_F(ControlsTest, TabMovesTheKeyboardBetweenInputFields) {
    // The scene has one input field, so a second is needed to see the focus move. Keyboard
    // navigation is not turned on in this fixture, and Tab passes over the other controls.
    engine::GameObject& second = engine.Instantiate("Field", engine.SceneRoot());
    screen.Press(engine::Key::Tab);
    EXPECT_EQ(engine.Focused(), &Get("InputFieldName"));
    screen.Press(engine::Key::Tab);
    EXPECT_EQ(engine.Focused(), &second);
    engine.TypeText("x");
    EXPECT_EQ(second.InputField()->Text(), "x");
    screen.Press(engine::Key::Tab);
    EXPECT_EQ(engine.Focused(), &Get("InputFieldName")) << "round again";
    engine.Destroy(Get("InputFieldName"));
    // Checked without stepping a frame: the focus must be dropped as soon as the object is
    // destroyed, or it would point to a removed object.
    EXPECT_EQ(engine.Focused(), nullptr) << "a removed field loses the keyboard";
}

TEST_F(ControlsTest, EscapeCallsTheScenesBackOperationAndIsSeenByTicks) {
    screen.Press(engine::Key::Escape);
    // The sender's name is empty here because the call comes from the scene and not from a
    // control; the dash stands for a null argument.
    EXPECT_EQ(calls, std::vector<std::string>{"Back(,-)"});
    EXPECT_TRUE(engine.WasPressed(engine::Key::Escape));
    // A key counts as pressed until the next frame step, which gives the ticks of one frame the
    // chance to see it.
    screen.StepFrame();
    EXPECT_FALSE(engine.WasPressed(engine::Key::Escape));
}

TEST_F(ControlsTest, UnknownOperationsAreLoggedNotFatal) {
    engine.Operations().Unregister("Play");
    // The click still counts as handled, since it did hit an active button; only the operation is
    // absent.
    EXPECT_TRUE(screen.Click("btnPlay"));
    EXPECT_TRUE(Logged("No operation \"Play\" for 'btnPlay'"));
}

TEST_F(ControlsTest, AFailingOperationIsLoggedAndTheGameGoesOn) {
    // Registering the name again replaces the recorder, so this click runs the throwing function
    // and the exception has to be caught inside the engine.
    engine.Operations().Register("Play", [](engine::GameObject&, engine::GameObject*) {
        throw std::runtime_error("rule broken");
    });
    EXPECT_TRUE(screen.Click("btnPlay"));
    EXPECT_TRUE(Logged("rule broken"));
    screen.StepFrame();
}

}  // namespace
