/*
 * Checks that the choice between classic and expert opponents is offered on the configuration
 * screen, stored at once and kept over a restart. The tests click the toggles and compare three
 * places that must agree: the toggles, the view's status and the stored "Opponents" setting.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/TogglePart.h"
#include "view/UIViewTestKit.h"

namespace {

using shelltest::ShellTest;
using truco::Translate;
using truco::UIView;

bool IsOn(shelltest::GameRun& game, const std::string& toggle) {
    return game.Object(toggle).Toggle()->IsOn();
}

TEST_F(ShellTest, TheClassicOpponentsAreTheDefault) {
    auto& game = Start();
    // The fallback of -1 is none of the stored values, so a missing key cannot pass for the
    // default.
    EXPECT_EQ(game.settings.GetInt("Opponents", -1), UIView::OPPONENTS_CLASSIC);
    game.Load(UIView::SCENE_CONFIGURATION);
    EXPECT_TRUE(IsOn(game, "ToggleClassicOpponents"));
    EXPECT_FALSE(IsOn(game, "ToggleExpertOpponents"));
    EXPECT_EQ(game.TextOf("textOpponents"), Translate::Opponents());
    EXPECT_EQ(game.TextOf("LabelClassic"), Translate::Classic());
    EXPECT_EQ(game.TextOf("LabelExpert"), Translate::Expert());
}

TEST_F(ShellTest, TheChosenOpponentsAreStoredAndShownAfterARestart) {
    {
        // The block keeps this reference out of reach once Start is called again for the second
        // run, which must find the choice in the settings.
        auto& game = Start();
        game.Load(UIView::SCENE_CONFIGURATION);
        game.Click("ToggleExpertOpponents");
        EXPECT_EQ(game.View().StatusOpponents(), UIView::OPPONENTS_EXPERT);
        EXPECT_EQ(game.settings.GetInt("Opponents", -1), UIView::OPPONENTS_EXPERT);
        EXPECT_FALSE(IsOn(game, "ToggleClassicOpponents"));
        // The deck is a choice of its own.
        EXPECT_TRUE(IsOn(game, "ToggleDirtyDeck"));
        EXPECT_EQ(game.View().StatusTypeDeck(), 0);
    }
    auto& game = Start();
    EXPECT_EQ(game.View().StatusOpponents(), UIView::OPPONENTS_EXPERT);
    game.Load(UIView::SCENE_CONFIGURATION);
    EXPECT_TRUE(IsOn(game, "ToggleExpertOpponents"));
    game.Click("ToggleClassicOpponents");
    EXPECT_EQ(game.View().StatusOpponents(), UIView::OPPONENTS_CLASSIC);
    EXPECT_EQ(game.settings.GetInt("Opponents", -1), UIView::OPPONENTS_CLASSIC);
}

}  // namespace
