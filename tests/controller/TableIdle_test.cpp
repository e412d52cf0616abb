#include <gtest/gtest.h>

#include "controller/TableFixture.h"

namespace truco {
namespace {

// While the table waits for the person nothing animates, so the window may sleep between
// frames instead of drawing the same picture again.
class TableIdleTest : public TableFixture {
  protected:
    // The person must play a card or answer a call, and the table waits for it.
    bool RunUntilPersonActs(double maxSeconds) {
        return RunUntil(
            [&] {
                const bool plays = Game().Status == Status::Playing && View().EnableHumanPlayed &&
                                   !View().AnimationHappen;
                const bool answers =
                    Game().Status == Status::Answering && Game().HasRoundInPlay() &&
                    Game().RoundInPlay().WhoAnswer == 0 && Interactable("btnAgree");
                return plays || answers;
            },
            maxSeconds);
    }
};

TEST_F(TableIdleTest, WaitingForThePersonsMoveTheTableLetsTheWindowSleep) {
    ASSERT_TRUE(RunUntilPersonActs(60));
    screen->Advance(1);
    ASSERT_TRUE(RunUntilPersonActs(0)) << "still the person's move";
    EXPECT_EQ(Object("imgP0").Animator()->CurrentState(), "P0_turn");
    EXPECT_FALSE(Object("imgP0").Animator()->IsPlaying()) << "the turn marker stands still";
    EXPECT_GT(engine->IdleWaitSeconds(0.1), 0);
}

}  // namespace
}  // namespace truco
