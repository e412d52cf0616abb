#include <gtest/gtest.h>

#include <algorithm>

#include "controller/TableFixture.h"
#include "engine/Key.h"

namespace truco {
namespace {

class TableDetailsTest : public TableFixture {
  protected:
    bool Drawn(std::string_view name) {
        const engine::GameObject& object = Object(name);
        const auto& commands = engine->BuildFrame();
        return std::any_of(commands.begin(), commands.end(), [&](const engine::DrawCommand& c) {
            return c.source == &object && c.color.a > 0.01f;
        });
    }
};

// The mark of a message going out or coming in stands for nothing before the first message,
// so the first frames show no square where it would be.
TEST_F(TableDetailsTest, TheFirstFramesShowNothingUnderTheHideButton) {
    for (int frame = 0; frame < 20; ++frame) {
        ASSERT_FALSE(Drawn("imgP0SendReceive")) << "frame " << frame;
        screen->StepFrame();
    }
}

TEST_F(TableDetailsTest, TheScoreboardClosesWithoutStartingTheNextHand) {
    screen->Advance(2);
    // Between two hands, when the OK would start the next one.
    auto openBetweenHands = [&] {
        Game().Status = Status::Waiting;
        Object("Scoreboard").SetScale(1);
    };
    openBetweenHands();
    ASSERT_TRUE(screen->Click("btnCloseScoreboard"));
    EXPECT_FALSE(Shown("Scoreboard"));
    EXPECT_EQ(Game().Status, Status::Waiting) << "closing is not the end-of-hand OK";

    openBetweenHands();
    engine->PressKey(engine::Key::Escape);
    EXPECT_FALSE(Shown("Scoreboard")) << "Escape closes it with its own control";
    EXPECT_FALSE(Shown("PanelExit"));
    EXPECT_EQ(Game().Status, Status::Waiting);

    openBetweenHands();
    ASSERT_TRUE(screen->Click("btnOkScoreboard"));
    EXPECT_FALSE(Shown("Scoreboard"));
    EXPECT_EQ(Game().Status, Status::Starting) << "the OK still starts the next hand";
}

}  // namespace
}  // namespace truco
