/*
 * Drives the configuration screen as a player would and checks that language, music, effects and
 * deck are shown, stored and applied. The tests start the game, load a scene, click, and compare
 * the widgets with the view's status and the stored settings; a second Start stands for a restart.
 * Expected texts come from Translate, through InLanguage where a certain language is meant. The
 * last tests follow the settings out of the screen, to the menu's music and the tables' sound
 * button.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/AudioSource.h"
#include "engine/DropdownPart.h"
#include "engine/TogglePart.h"
#include "model/GameException.h"
#include "view/UIViewTestKit.h"

namespace {

using shelltest::ShellTest;
using truco::Translate;
using truco::UIView;

// Translate asks a provider for the language, and that provider is shared by the whole program. It
// is replaced for one call and then set back to the view's own; otherwise every later text would
// stay in the language asked for here. The text is held in a string of its own before the provider
// changes back.
std::string InLanguage(int language, std::string (*entry)()) {
    Translate::SetLanguageProvider([language] { return language; });
    std::string text = entry();
    Translate::SetLanguageProvider(&UIView::LanguageOfInstance);
    return text;
}

bool IsOn(shelltest::GameRun& game, const std::string& toggle) {
    return game.Object(toggle).Toggle()->IsOn();
}

// Opens the list and touches the row that shows the option, as a player would.
void ChooseLanguage(shelltest::GameRun& game, int option) {
    engine::GameObject& list = game.Object("Dropdown");
    game.Click("Dropdown");
    // A failed ASSERT in this helper ends only the helper; the calling test goes on with its next
    // line.
    ASSERT_TRUE(list.Dropdown()->IsExpanded());
    const std::string& wanted = list.Dropdown()->Options()[static_cast<std::size_t>(option)];
    // The open list is drawn over everything else, so its row is the last text of that name.
    std::optional<engine::RectF> row;
    // The loop does not stop at the first match: the closed list or another label may show the
    // same text, and each later hit replaces the earlier one. The rectangle is copied, so it
    // outlives the frame's commands.
    for (const auto& cmd : game.engine.BuildFrame()) {
        if (cmd.text == wanted) {
            row = cmd.rect;
        }
    }
    ASSERT_TRUE(row.has_value()) << "no row shows " << wanted;
    // The point lies 5 units inside the left edge and halfway down the row, clear of its
    // neighbours.
    ASSERT_TRUE(game.engine.ClickAt(row->x + 5, row->y + row->h / 2));
    game.screen.StepFrame();
    ASSERT_EQ(list.Dropdown()->Value(), option);
}

TEST_F(ShellTest, AFirstStartCreatesTheFourSettingsWithTheirDefaults) {
    auto& game = Start();
    // Reading with -1 as the fallback tells a setting that was stored as 0 from one that was never
    // created.
    EXPECT_EQ(game.settings.GetInt("Language", -1), 0);
    EXPECT_EQ(game.settings.GetInt("Music", -1), 1);
    EXPECT_EQ(game.settings.GetInt("SFX", -1), 1);
    EXPECT_EQ(game.settings.GetInt("TypeDeck", -1), 0);
    EXPECT_EQ(game.TextOf("textTitle"), InLanguage(0, &Translate::TitleMainMenu));
    EXPECT_EQ(game.TextOf("textBtnExit"), InLanguage(0, &Translate::Exit));
    EXPECT_EQ(game.TextOf("txtTwelve"), InLanguage(0, &Translate::Twelve) + " !");
    EXPECT_FALSE(game.Object("MusicSource").Audio()->Mute());
}

TEST_F(ShellTest, TheConfigurationScreenShowsTheSettings) {
    auto& game = Start();
    game.Load(UIView::SCENE_CONFIGURATION);
    EXPECT_EQ(game.TextOf("textTitleScene"), Translate::TitleConfig());
    EXPECT_EQ(game.TextOf("textNumberVersion"), "9.8.7");
    EXPECT_EQ(game.TextOf("LabelClean"), Translate::Clean());
    EXPECT_EQ(game.Object("Dropdown").Dropdown()->Value(), 0);
    EXPECT_EQ(game.TextOf("Label"), Translate::English());
    // Each setting has two toggles, and both are checked, so a pair that is on or off together
    // would fail.
    EXPECT_TRUE(IsOn(game, "ToggleOnMusic"));
    EXPECT_FALSE(IsOn(game, "ToggleOffMusic"));
    EXPECT_TRUE(IsOn(game, "ToggleOnEffects"));
    EXPECT_FALSE(IsOn(game, "ToggleOffEffects"));
    EXPECT_TRUE(IsOn(game, "ToggleDirtyDeck"));
    EXPECT_FALSE(IsOn(game, "ToggleCleanDeck"));
}

TEST_F(ShellTest, SettingsChangedOnTheScreenSurviveARestart) {
    {
        auto& game = Start();
        game.Load(UIView::SCENE_CONFIGURATION);
        game.Click("ToggleOffMusic");
        game.Click("ToggleOffEffects");
        game.Click("ToggleCleanDeck");
        ChooseLanguage(game, Translate::PORTUGUESE);
        EXPECT_EQ(game.View().StatusMusic(), 0);
        EXPECT_EQ(game.View().StatusSFX(), 0);
        EXPECT_EQ(game.View().StatusTypeDeck(), 1);
        // Portuguese is option 1 of the list, and the option's index is what gets stored as the
        // language.
        EXPECT_EQ(game.View().CurrentLanguage(), 1);
    }
    auto& game = Start();
    EXPECT_EQ(game.View().CurrentLanguage(), 1);
    EXPECT_EQ(game.View().StatusMusic(), 0);
    EXPECT_EQ(game.View().StatusSFX(), 0);
    EXPECT_EQ(game.View().StatusTypeDeck(), 1);
    // The mute is checked before the configuration screen is opened, so the stored setting must
    // have been applied by the start itself.
    EXPECT_TRUE(game.Object("MusicSource").Audio()->Mute());
    EXPECT_EQ(game.TextOf("textSubTitle"), InLanguage(1, &Translate::SubTitle));
    game.Load(UIView::SCENE_CONFIGURATION);
    EXPECT_TRUE(IsOn(game, "ToggleOffMusic"));
    EXPECT_TRUE(IsOn(game, "ToggleOffEffects"));
    EXPECT_TRUE(IsOn(game, "ToggleCleanDeck"));
    EXPECT_EQ(game.TextOf("Label"), InLanguage(1, &Translate::Portuguese));
}

TEST_F(ShellTest, ChoosingALanguageRefillsTheScreenAtOnceAndTheMenuNextTime) {
    auto& game = Start();
    game.Click("btnOptions");
    game.Wait(0.5);
    game.Click("btnConfigOption");
    ChooseLanguage(game, 5);
    EXPECT_EQ(game.settings.GetInt("Language", -1), 5);
    EXPECT_EQ(game.TextOf("textLanguage"), InLanguage(5, &Translate::Language));
    EXPECT_EQ(game.TextOf("textBtnBack"), InLanguage(5, &Translate::Back));
    EXPECT_EQ(game.TextOf("Label"), InLanguage(5, &Translate::German));
    // The options are translated too, so the list must be filled again: option 1 now shows the
    // German word for Portuguese.
    EXPECT_EQ(game.Object("Dropdown").Dropdown()->Options()[1],
              InLanguage(5, &Translate::Portuguese));
    game.Click("btnBack");
    EXPECT_EQ(game.TextOf("textBtnStore"), InLanguage(5, &Translate::Store));
    // The line above sets the language for its expected text itself. This one asks with the view's
    // own provider and so proves that the whole game has moved to language 5.
    EXPECT_EQ(game.TextOf("textBtnStore"), Translate::Store());
}

TEST_F(ShellTest, ChoosingTheLanguageInUseStoresNothing) {
    auto& game = Start();
    game.Load(UIView::SCENE_CONFIGURATION);
    // With the key still there, storing 0 over 0 could not be noticed. Once it is deleted, any
    // write by ChangeLanguage would bring it back.
    game.settings.DeleteKey("Language");
    game.View().ChangeLanguage();
    EXPECT_FALSE(game.settings.HasKey("Language"));
    EXPECT_EQ(game.View().CurrentLanguage(), 0);
}

TEST_F(ShellTest, AStoredLanguageOutsideTheListCannotFillTheScreen) {
    auto& game = Start();
    // The list offers no option 9, so the value is written straight into the settings; loading a
    // scene makes the view take it up.
    game.settings.SetInt("Language", 9);
    game.Load(UIView::SCENE_MAIN_MENU);
    EXPECT_EQ(game.View().CurrentLanguage(), 9);
    // The view reports the stored 9 as it is, while Translate falls back to language 0, so texts
    // can still be looked up.
    EXPECT_EQ(Translate::CurrentLanguage(), 0);
    game.Load(UIView::SCENE_CONFIGURATION);
    // While the scene loads, the exception ends up in the log and the game goes on. Called
    // directly, as below, the same update lets it reach the caller.
    EXPECT_TRUE(Logged("Invalid language."));
    try {
        game.View().UpdateConfigurationsScene();
        FAIL() << "no exception";
    } catch (const truco::GameException& e) {
        EXPECT_STREQ(e.what(), "Invalid language.");
    }
    // The invalid value is left in the settings, not replaced by a default.
    EXPECT_EQ(game.settings.GetInt("Language", -1), 9);
}

TEST_F(ShellTest, TheMusicSettingTakesEffectWhenTheMenuIsShownAgain) {
    auto& game = Start();
    game.Load(UIView::SCENE_CONFIGURATION);
    game.Click("ToggleOffMusic");
    EXPECT_EQ(game.settings.GetInt("Music", -1), 0);
    // The source is checked only after the return to the menu, which is where the setting takes
    // effect.
    game.Click("btnBack");
    EXPECT_TRUE(game.Object("MusicSource").Audio()->Mute());

    game.Load(UIView::SCENE_CONFIGURATION);
    game.Click("ToggleOnMusic");
    game.Click("btnBack");
    EXPECT_FALSE(game.Object("MusicSource").Audio()->Mute());
}

TEST_F(ShellTest, TheDeckTogglesChooseTheDeck) {
    auto& game = Start();
    game.Load(UIView::SCENE_CONFIGURATION);
    game.Click("ToggleCleanDeck");
    EXPECT_EQ(game.View().StatusTypeDeck(), 1);
    EXPECT_EQ(game.settings.GetInt("TypeDeck", -1), 1);
    // Switching one toggle on must switch the other off, as only one deck can be in use.
    EXPECT_FALSE(IsOn(game, "ToggleDirtyDeck"));
    game.Click("ToggleDirtyDeck");
    EXPECT_EQ(game.View().StatusTypeDeck(), 0);
    EXPECT_EQ(game.settings.GetInt("TypeDeck", -1), 0);
}

// The tables' sound button follows the effects setting; with effects off it cannot be pressed.
class TableSoundButton : public ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(TableSoundButton, FollowsTheEffectsSetting) {
    int table = GetParam();
    auto& game = Start();
    game.Load(table);
    EXPECT_EQ(game.Object("imgBtnSfx").Image()->sprite, "Icons/musicOn");
    EXPECT_TRUE(game.Object("btnSfx").Button()->interactable);
    EXPECT_EQ(game.TextOf("textBtnDisagree"), Translate::Run());
    EXPECT_EQ(game.TextOf("txtBtnAgreeHandEleven"), Translate::Accept());

    game.Load(UIView::SCENE_CONFIGURATION);
    game.Click("ToggleOffEffects");
    // The table is loaded a second time because the effects setting was changed on another screen
    // in between.
    game.Load(table);
    EXPECT_EQ(game.Object("imgBtnSfx").Image()->sprite, "Icons/musicOff");
    EXPECT_FALSE(game.Object("btnSfx").Button()->interactable);
    // engine.Click tells whether something was pressed; a button that is not interactable gives
    // false.
    EXPECT_FALSE(game.engine.Click("btnSfx"));
}

INSTANTIATE_TEST_SUITE_P(Shell, TableSoundButton,
                         ::testing::Values(UIView::SCENE_GAME_SINGLE, UIView::SCENE_GAME_MULT));

}  // namespace
