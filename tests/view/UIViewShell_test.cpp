/*
 * Runs the shell's screens from the main menu through real clicks, key presses and frames, and
 * checks what the player would see or hear. Each test starts its own game through the ShellTest
 * fixture, then reads the engine's current scene beside the view's own record of it, since the two
 * must agree after a switch. The view and the sound controller are single instances that outlive
 * scene loads, so several tests load scenes repeatedly to catch state that leaks from one to the
 * next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "model/GameException.h"
#include "view/UIViewTestKit.h"

namespace {

using shelltest::ShellTest;
using truco::UIView;

// Counts the views attached to objects in the engine, which the static instance pointer alone
// could not show: a duplicate could exist while the pointer still names the first.
int ViewCount(engine::Engine& engine) {
    int count = 0;
    engine.ForEachObject([&count](engine::GameObject& o) {
        if (o.GetBehaviour<UIView>() != nullptr) {
            ++count;
        }
    });
    return count;
}

TEST_F(ShellTest, TheFirstSceneMakesOneInstanceThatLaterScenesKeep) {
    auto& game = Start();
    UIView* first = UIView::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(game.View().CurrentScene, UIView::SCENE_MAIN_MENU);
    EXPECT_EQ(game.View().CostPrivateRoom(), 3);
    EXPECT_EQ(game.View().CostPublicRoom(), 1);
    EXPECT_EQ(game.View().NumberVersion(), "9.8.7");
    // Taken after the first load as the baseline. A later view that subscribed and was dropped
    // without unsubscribing would raise this number.
    std::size_t listeners = game.engine.SceneLoadedListenerCount();

    // The order covers leaving the menu, coming back to it, and loading the menu twice in a row,
    // where the scene number does not change.
    for (int scene : {4, 0, 2, 0, 0}) {
        game.Load(scene);
        EXPECT_EQ(UIView::Instance(), first);
        EXPECT_EQ(ViewCount(game.engine), 1) << "after loading scene " << scene;
        EXPECT_EQ(game.engine.SceneLoadedListenerCount(), listeners);
        EXPECT_EQ(game.View().CurrentScene, scene);
    }
    EXPECT_NE(truco::SfxController::instance, nullptr);
}

// Each main-menu button, the scene it opens, and whether it clicks on the way. The multiplayer
// button depends on the connection and the sign-in: its paths are the lobby tests'.
struct MenuPath {
    std::string button;
    int scene;
    bool clicks;
    bool insideOptions;
};

// ShellTest is already a gtest fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class MenuPaths : public ShellTest, public ::testing::WithParamInterface<MenuPath> {};

TEST_P(MenuPaths, OpenTheirSceneAndComeBack) {
    const MenuPath& path = GetParam();
    auto& game = Start();
    if (path.insideOptions) {
        game.Click("btnOptions");
        game.Wait(0.5);
    }
    // Clears the clip left by anything earlier, so the check below sees only a sound started by
    // this click.
    game.Sfx().Sfx->clip = -1;
    game.Click(path.button);
    EXPECT_EQ(game.engine.CurrentScene(), path.scene);
    EXPECT_EQ(game.View().CurrentScene, path.scene);
    // The table starts shuffling on its first frame, and the shuffle takes the one source.
    const int expected = path.scene == UIView::SCENE_GAME_SINGLE
                             ? truco::SfxController::CLIP_SHUFFLE
                             : truco::SfxController::CLIP_CLICK;
    // Compares two booleans, so a silent button is tested as well: for btnAchievements clicks is
    // false, and hearing the click clip there fails the test.
    EXPECT_EQ(game.Sfx().Sfx->PlayingClip() == expected, path.clicks);
    EXPECT_FALSE(game.View().StatusMenuOptions());

    if (path.scene == UIView::SCENE_GAME_SINGLE) {
        // The table is left through its exit panel, which asks first.
        game.Click("btnExitGame");
        game.Click("btnConfirmExit");
    } else {
        game.Click("btnBack");
    }
    EXPECT_EQ(game.engine.CurrentScene(), UIView::SCENE_MAIN_MENU);
    // The scene number alone would not show that the menu was filled again; its translated label
    // does.
    EXPECT_EQ(game.TextOf("textBtnSingle"), truco::Translate::SinglePlayer());
}

// The button name becomes the test's name, so it must be unique in this list and hold only
// characters gtest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    Shell, MenuPaths,
    ::testing::Values(MenuPath{"btnSingle", UIView::SCENE_GAME_SINGLE, true, false},
                      MenuPath{"btnStatistics", UIView::SCENE_STATISTICS, true, false},
                      MenuPath{"btnStore", UIView::SCENE_STORE, true, false},
                      MenuPath{"btnAchievements", UIView::SCENE_ACHIEVEMENTS, false, false},
                      MenuPath{"btnConfigOption", UIView::SCENE_CONFIGURATION, true, true}),
    [](const auto& param) { return param.param.button; });

TEST_F(ShellTest, EveryOtherSceneShowsItsTitleAndLeadsBack) {
    auto& game = Start();
    // Scene 0 is the menu itself, and the loop leaves out scene 1 as well.
    for (int scene = 2; scene < UIView::SCENE_COUNT; ++scene) {
        game.Load(scene);
        ASSERT_EQ(game.View().CurrentScene, scene);
        // The multiplayer table is the table itself, without a title: Esc leads back from it.
        if (scene != UIView::SCENE_GAME_MULT) {
            EXPECT_EQ(game.TextOf("textBtnBack"), truco::Translate::Back()) << "scene " << scene;
            EXPECT_FALSE(game.TextOf("textTitleScene").empty()) << "scene " << scene;
            game.Click("btnBack");
            EXPECT_EQ(game.engine.CurrentScene(), UIView::SCENE_MAIN_MENU)
                << "from scene " << scene;
            // Back has already left for the menu, so the scene is loaded again to let Esc start
            // from it.
            game.Load(scene);
        }
        game.screen.Press(engine::Key::Escape);
        // The key press takes effect in the frame that follows, so one frame must run before the
        // scene is checked.
        game.screen.StepFrame();
        EXPECT_EQ(game.engine.CurrentScene(), UIView::SCENE_MAIN_MENU) << "Esc in scene " << scene;
    }
}

TEST_F(ShellTest, TheOptionsPanelOpensAndClosesWithItsAnimations) {
    auto& game = Start();
    engine::GameObject& panel = game.Object("imgPanelBtns");
    EXPECT_FALSE(panel.IsShown());
    // Calls the engine directly because the kit's Click fails the test when nothing reacts, and
    // here no reaction is the expected result: the button lies in the hidden panel.
    EXPECT_FALSE(game.engine.Click("btnHelp"));

    game.Click("btnOptions");
    EXPECT_TRUE(game.View().StatusMenuOptions());
    EXPECT_EQ(game.Object("btnOptions").Animator()->CurrentState(), "Gear_move");
    EXPECT_EQ(panel.Animator()->CurrentState(), "Panel_menu_options");
    // The state names change at once, but visibility and scale are animated, so they are checked
    // after a second of virtual time.
    game.Wait(1);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_FLOAT_EQ(panel.Scale().x, 1);

    game.Click("btnOptions");
    EXPECT_FALSE(game.View().StatusMenuOptions());
    EXPECT_EQ(game.Object("btnOptions").Animator()->CurrentState(), "Gear_move_b");
    EXPECT_EQ(panel.Animator()->CurrentState(), "Panel_menu_options_b");
    game.Wait(1);
    EXPECT_FALSE(panel.IsShown());
}

TEST_F(ShellTest, TheOptionsPanelStartsClosedAfterEveryLoad) {
    auto& game = Start();
    game.Click("btnOptions");
    game.Wait(1);
    game.Load(UIView::SCENE_MAIN_MENU);
    EXPECT_FALSE(game.View().StatusMenuOptions());
    EXPECT_FALSE(game.Object("imgPanelBtns").IsShown());
    // The click toggles. Had the open flag survived the load, this click would close the panel and
    // the flag would read false.
    game.Click("btnOptions");
    EXPECT_TRUE(game.View().StatusMenuOptions());
}

TEST_F(ShellTest, TheLinksOpenTheMakersPagesInTheCurrentLanguage) {
    auto& game = Start();
    game.Click("btnOptions");
    game.Wait(0.5);
    game.Click("btnHelp");
    game.Click("btnInfo");
    ASSERT_EQ(game.opened.size(), 2u);
    EXPECT_EQ(game.opened[0], truco::Translate::SiteTruco());
    EXPECT_EQ(game.opened[1], truco::Translate::SiteIndex());

    game.settings.SetInt(UIView::KEY_LANGUAGE, truco::Translate::PORTUGUESE);
    // Loads the menu again after the language setting changes. The options panel starts closed
    // after a load, so it has to be opened once more before its help button can be clicked.
    game.Load(UIView::SCENE_MAIN_MENU);
    game.Click("btnOptions");
    game.Wait(0.5);
    game.Click("btnHelp");
    ASSERT_EQ(game.opened.size(), 3u);
    EXPECT_EQ(game.opened[2], truco::SiteAddresses{}.GamePagePortuguese);
    // Guards against both languages sharing one address, in which case the check above would prove
    // nothing.
    EXPECT_NE(game.opened[2], game.opened[0]);
}

TEST_F(ShellTest, TheLeaderboardAsksToConnectFirst) {
    // The kit gives the view no sign-in service, so the button opens the connect panel over the
    // menu and no scene change follows.
    auto& game = Start();
    game.Click("btnLeaderboard");
    EXPECT_EQ(game.engine.CurrentScene(), UIView::SCENE_MAIN_MENU);
    EXPECT_TRUE(game.Object("PanelConnect").IsShown());
    EXPECT_EQ(game.TextOf("txtConnect"), truco::Translate::MsgConnectGPG());
    game.Click("btnCloseConnect");
    EXPECT_FALSE(game.Object("PanelConnect").IsShown());
}

TEST_F(ShellTest, ExitQuitsTheGame) {
    auto& game = Start();
    EXPECT_FALSE(game.engine.QuitRequested());
    game.Click("btnExit");
    // Quitting is only a request recorded by the engine, so the test goes on running and can read
    // it.
    EXPECT_TRUE(game.engine.QuitRequested());
}

TEST_F(ShellTest, ASceneNumberOutsideTheGameFillsNothing) {
    auto& game = Start();
    // Calls the view directly, without the engine loading anything. The number is still recorded
    // as the current scene although no screen fills it.
    EXPECT_NO_THROW(game.View().LoadingScene(42));
    EXPECT_EQ(game.View().CurrentScene, 42);
}

TEST_F(ShellTest, ALookupOfAMissingObjectNamesIt) {
    auto& game = Start();
    try {
        game.View().Find("imgNotThere");
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL() << "no exception";
    } catch (const truco::GameException& e) {
        EXPECT_NE(std::string(e.what()).find("imgNotThere"), std::string::npos);
    }
}

}  // namespace
