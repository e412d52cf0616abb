/*
 * Checks the animator on small test scenes: when events fire, where tracks leave their target, and
 * how time scale, loops and state changes affect both. The fixture registers handlers that record
 * the event name and engine time, then loads scene 1 and keeps pointers to two of its objects. A
 * test typically plays a state, advances virtual time and compares the recorded events and poses
 * with the expected ones.
 */
#include <gtest/gtest.h>

#include "EngineTestKit.h"

namespace {

using enginetest::EngineTest;

class AnimatorTest : public EngineTest {
  protected:
    AnimatorTest() {
        for (const char* name : {"IndicateStartAnimation", "Halfway", "RemoveCards", "Tick"}) {
            // The handler captures this string by value because it runs long after the loop
            // variable is gone.
            std::string n = name;
            engine.AnimationEvents().Register(
                n, [this, n](engine::GameObject& sender, engine::GameObject*) {
                    events.push_back({n, engine.Time().time});
                    EXPECT_EQ(sender.Name(), "Table");
                });
        }
        engine.LoadScene(1);
        table = engine.Find("Table");
        moving = engine.Find("imgMoving");
    }
    std::vector<std::pair<std::string, double>> events;
    engine::GameObject* table = nullptr;
    engine::GameObject* moving = nullptr;
};

TEST_F(AnimatorTest, EventsRunWhenTheStateReachesTheirTimes) {
    EXPECT_EQ(table->Animator()->CurrentState(), "AnimationTable") << "the default state";
    ASSERT_TRUE(table->Play("P0_win"));
    // At 0.4 only the first event has fired. The next 0.2 passes 0.5 and brings Halfway, and a
    // further 1.0 brings RemoveCards and the end of the state.
    screen.Advance(0.4, 0.1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, "IndicateStartAnimation");
    screen.Advance(0.2, 0.1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, "Halfway");
    EXPECT_NEAR(events[1].second, 0.5, 1e-6);
    screen.Advance(1.0, 0.1);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].first, "RemoveCards");
    EXPECT_FALSE(table->Animator()->IsPlaying());
}

TEST_F(AnimatorTest, TracksMoveTheirTargetAndHoldTheLastPose) {
    table->Play("P0_win");
    screen.Advance(0.25, 0.05);
    // After 0.25 the object is at -75, a quarter of the way to the -300 that it keeps once the
    // state has ended.
    EXPECT_NEAR(moving->rect.position.y, -75, 0.5);
    screen.Advance(2.0);
    EXPECT_FLOAT_EQ(moving->rect.position.y, -300);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesAnimationsAndTheirEvents) {
    table->Play("P0_win");
    screen.Advance(0.2);
    engine.SetTimeScale(0);
    float y = moving->rect.position.y;
    screen.Advance(5);
    EXPECT_EQ(moving->rect.position.y, y);
    // Still the one event from the first 0.2; the other two come only after the scale is back at
    // 1.
    EXPECT_EQ(events.size(), 1u);
    engine.SetTimeScale(1);
    screen.Advance(1);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(AnimatorTest, AnEventThatPlaysAnotherStateEndsTheFirst) {
    // Takes the place of the fixture's handler for this name. If both ran, three entries would be
    // recorded instead of two.
    engine.AnimationEvents().Register("Halfway",
                                      [this](engine::GameObject& sender, engine::GameObject*) {
                                          events.push_back({"Halfway", 0});
                                          sender.Play("AnimationTable");
                                      });
    table->Play("P0_win");
    screen.Advance(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back().first, "Halfway") << "RemoveCards belonged to the state left";
    EXPECT_EQ(table->Animator()->CurrentState(), "AnimationTable");
}

TEST_F(AnimatorTest, ALoopingStateCallsItsEventsOnEveryPass) {
    table->Play("Blink");
    screen.Advance(2.0, 0.1);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_TRUE(table->Animator()->IsPlaying());
}

TEST_F(AnimatorTest, UnknownStatesAreLoggedAndChangeNothing) {
    table->Play("P0_win");
    EXPECT_FALSE(table->Play("P9_nothing"));
    EXPECT_EQ(table->Animator()->CurrentState(), "P0_win");
    EXPECT_TRUE(Logged("P9_nothing"));
}

TEST_F(AnimatorTest, SpritesSwapAndScalesBlendInTheDemoFlip) {
    // Replaces scene 1, so table and moving must not be used from here on.
    engine.LoadScene(0);
    engine::GameObject& card = *engine.Find("imgCard");
    std::vector<std::string> seen;
    engine.AnimationEvents().Register(
        "Started", [&](engine::GameObject&, engine::GameObject*) { seen.push_back("Started"); });
    engine.AnimationEvents().Register(
        "Finished", [&](engine::GameObject&, engine::GameObject*) { seen.push_back("Finished"); });
    card.Play("Flip");
    screen.Advance(0.25, 0.05);
    // At 0.25 the card is down to half width, at 0.75 it already shows its back, and by 1.25 the
    // flip has finished at full width.
    EXPECT_NEAR(card.rect.scale.x, 0.5, 0.01);
    EXPECT_EQ(card.Image()->sprite, "Cards/Ace");
    screen.Advance(0.5, 0.05);
    EXPECT_EQ(card.Image()->sprite, "Cards/Back");
    screen.Advance(0.5, 0.05);
    EXPECT_EQ(seen, (std::vector<std::string>{"Started", "Finished"}));
    EXPECT_FLOAT_EQ(card.rect.scale.x, 1);
}

}  // namespace
