#include <gtest/gtest.h>

#include <string>

#include "controller/TableFixture.h"
#include "engine/Key.h"
#include "model/Human.h"

namespace truco {
namespace {

using engine::Key;

// A key acts only on what is in front: an open panel takes the keys and the table behind it
// waits.
class TableKeysTest : public TableFixture {
  protected:
    // A deal in which a computer player calls truco to the person early.
    TableKeysTest() : TableFixture(8) {}

    void Press(Key key) {
        engine->PressKey(key);
        screen->StepFrame();
    }
    // A computer player called truco: Enter would accept and Down would run.
    bool RunUntilPersonAnswers() {
        return RunUntil(
            [&] {
                return Game().Status == Status::Answering && Game().HasRoundInPlay() &&
                       Game().RoundInPlay().WhoAnswer == 0 && Interactable("btnAgree");
            },
            240);
    }
    bool Answered() const { return Game().LocalHuman().AnswerTruco != Human::ANSWER_NONE; }
};

struct PanelCase {
    const char* opener;  // the button that opens the panel
    const char* panel;
};
constexpr PanelCase PANELS[] = {
    {"btnExitGame", "PanelExit"},
    {"btnRules", "PanelHowToPlay"},
    {"btnShowScoreboard", "PanelMatchLog"},
    {"btnSeeTrumps", "TrumpCards"},
};

TEST_F(TableKeysTest, AnOpenPanelKeepsTheTablesKeysAndEscapeClosesIt) {
    ASSERT_TRUE(RunUntilPersonAnswers());
    for (const PanelCase& c : PANELS) {
        SCOPED_TRACE(c.panel);
        if (!Interactable(c.opener)) {
            Object(c.opener).Button()->interactable = true;  // the log opens after a hand
        }
        ASSERT_TRUE(screen->Click(c.opener));
        screen->StepFrame();
        ASSERT_TRUE(Shown(c.panel));
        for (const Key key : {Key::Down, Key::Up, Key::Left, Key::Tab, Key::Space}) {
            Press(key);
        }
        screen->Advance(0.5);
        EXPECT_FALSE(Answered()) << "no key reached the call behind the panel";
        EXPECT_FALSE(Game().LocalHuman().RequesTruco);
        EXPECT_TRUE(View().CardSelected.empty());
        EXPECT_NE(Game().Status, Status::Paused);
        EXPECT_TRUE(Shown(c.panel));

        Press(Key::Escape);
        EXPECT_FALSE(Shown(c.panel));
        EXPECT_FALSE(Shown("PanelExit")) << "Escape closed the panel, it opened no other";
        EXPECT_FALSE(Answered());
    }
}

TEST_F(TableKeysTest, EnterConfirmsTheOpenPanelInsteadOfAcceptingTheCall) {
    ASSERT_TRUE(RunUntilPersonAnswers());
    for (const PanelCase& c : {PANELS[1], PANELS[3]}) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(screen->Click(c.opener));
        screen->StepFrame();
        Press(Key::Enter);
        EXPECT_FALSE(Shown(c.panel)) << "Enter closes a panel that only shows something";
        EXPECT_FALSE(Answered());
    }

    Press(Key::Escape);  // the table's back action opens the give-up panel
    ASSERT_TRUE(Shown("PanelExit"));
    Press(Key::Enter);
    screen->StepFrame();
    EXPECT_EQ(engine->CurrentScene(), UIView::SCENE_MAIN_MENU) << "Enter gave the match up";
}

TEST_F(TableKeysTest, WithNoPanelOpenTheKeysPlayTheTable) {
    ASSERT_TRUE(RunUntilPersonAnswers());
    Press(Key::Enter);
    EXPECT_TRUE(RunUntil(
        [&] { return Game().Status != Status::Answering || Game().RoundInPlay().WhoAnswer != 0; },
        5))
        << "Enter accepts the call when nothing covers the table";
}

}  // namespace
}  // namespace truco
