/*
 * Drives the screens by keyboard and pointer and checks which control responds. A test starts a
 * run, puts a scene or panel in front, sends input and reads back the focus, the scene or a
 * setting. Tests that act on the main menu run ClearMenu first, because an open panel takes the
 * keys before the buttons behind it. Where a key acts on the focused control, a frame is stepped
 * before the outcome is read.
 */
#include <gtest/gtest.h>

#include "UIViewTestKit.h"
#include "engine/Key.h"

namespace {

using engine::Key;
using shelltest::ShellTest;

// The dash stands for no focus, so a failed comparison prints a readable value and no null is
// followed.
std::string FocusOf(const engine::Engine& engine) {
    return engine.KeyFocus() != nullptr ? engine.KeyFocus()->Name() : "-";
}

// Closes whatever the first start opens over the main menu (the daily gifts), so that the
// menu's own buttons are in front.
void ClearMenu(shelltest::GameRun& game) {
    if (game.Object("PanelDailyRewards").IsShown()) {
        game.Click("btnHidePanelRewards");
    }
    game.Wait(1);
}

TEST_F(ShellTest, TheMainMenuGoesDownItsButtonsAndEnterOpensTheOneInFocus) {
    shelltest::GameRun& game = Start();
    ClearMenu(game);
    ASSERT_TRUE(game.engine.KeyboardNavigation());
    std::vector<std::string> visited;
    // The first Down lands on btnSingle rather than stepping past it, and the fifth on btnExit;
    // the Up that follows returns to btnStatistics.
    for (int i = 0; i < 5; ++i) {
        game.screen.Press(Key::Down);
        visited.push_back(FocusOf(game.engine));
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"btnSingle", "btnMultiplayer", "btnStore",
                                                 "btnStatistics", "btnExit"}));
    EXPECT_TRUE(game.engine.FocusVisible());
    game.screen.Press(Key::Up);
    game.screen.Press(Key::Enter);
    game.screen.StepFrame();
    EXPECT_EQ(game.engine.CurrentScene(), truco::UIView::SCENE_STATISTICS);
    EXPECT_TRUE(game.engine.KeyboardNavigation());
    game.screen.Press(Key::Escape);
    game.screen.StepFrame();
    EXPECT_EQ(game.engine.CurrentScene(), truco::UIView::SCENE_MAIN_MENU) << "Escape goes back";
}

TEST_F(ShellTest, ThePanelOverTheMainMenuTakesTheKeysFirst) {
    shelltest::GameRun& game = Start();
    ClearMenu(game);
    game.Click("btnDailyReward");
    ASSERT_TRUE(game.Object("PanelDailyRewards").IsShown());
    game.screen.Press(Key::Tab);
    EXPECT_EQ(FocusOf(game.engine), "btnHidePanelRewards");
    for (engine::GameObject* control : game.engine.FocusOrder()) {
        EXPECT_NE(control->Name(), "btnSingle") << "the menu behind the panel is out of reach";
    }
}

TEST_F(ShellTest, TheConfigurationGoesOverItsSettingsInOrder) {
    shelltest::GameRun& game = Start();
    game.Load(truco::UIView::SCENE_CONFIGURATION);
    std::vector<std::string> order;
    for (engine::GameObject* control : game.engine.FocusOrder()) {
        order.push_back(control->Name());
    }
    // Checked first and fatally: front, back and index 1 need a list that is long enough.
    ASSERT_GE(order.size(), 10u);
    EXPECT_EQ(order.front(), "Dropdown");
    EXPECT_EQ(order[1], "ToggleOnMusic");
    EXPECT_EQ(order.back(), "btnBack");

    // One Tab per entry: Dropdown, ToggleOnMusic, then ToggleOffMusic.
    game.screen.Press(Key::Tab);
    game.screen.Press(Key::Tab);
    game.screen.Press(Key::Tab);
    ASSERT_EQ(FocusOf(game.engine), "ToggleOffMusic");
    game.screen.Press(Key::Enter);
    game.screen.StepFrame();
    EXPECT_TRUE(game.Object("ToggleOffMusic").Toggle()->IsOn());
    EXPECT_EQ(game.View().StatusMusic(), 0) << "the key changed the setting as a click does";
}

TEST_F(ShellTest, OnTheTableTheKeysAreTheGamesNotTheButtons) {
    shelltest::GameRun& game = Start();
    game.Load(truco::UIView::SCENE_GAME_SINGLE);
    EXPECT_FALSE(game.engine.KeyboardNavigation());
    game.screen.Press(Key::Down);
    EXPECT_EQ(game.engine.KeyFocus(), nullptr);
    game.Load(truco::UIView::SCENE_MAIN_MENU);
    EXPECT_TRUE(game.engine.KeyboardNavigation());
}

TEST_F(ShellTest, AMenuButtonUnderThePointerLightsUp) {
    shelltest::GameRun& game = Start();
    ClearMenu(game);
    engine::GameObject& store = game.Object("btnStore");
    game.engine.BuildFrame();
    // The pointer moves in screen coordinates, so the object's world rectangle is converted first.
    // Its middle is then the target: a button 40 wide at x 100 is touched at 120.
    const engine::RectF shown = game.engine.Canvas().ToScreen(store.WorldRect());
    game.engine.PointerMove(shown.x + shown.w / 2, shown.y + shown.h / 2);
    EXPECT_EQ(game.engine.Hovered(), &store);
    const auto& commands = game.engine.BuildFrame();
    // The highlight shows as an additive draw command that comes from the button itself.
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [&](const engine::DrawCommand& c) {
        return c.source == &store && c.additive;
    }));
}

}  // namespace
