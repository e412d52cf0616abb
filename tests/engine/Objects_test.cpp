/*
 * Follows the life of game objects and their behaviours: creation from templates or scenes, start,
 * ticks, removal and scene changes. The fixture registers small behaviours by name before a scene
 * is loaded, and loading scene 4 then creates them. Several tests remove objects or ask for a load
 * from inside a tick, click or animation event. They show that a removed object stops being found
 * at once, yet stays usable until the running work is over.
 */
#include <gtest/gtest.h>

#include "EngineTestKit.h"
#include "engine/SceneError.h"

namespace {

using enginetest::EngineTest;

// Counts its calls; the fixed step and the frame tick are told apart.
class Counter : public engine::Behaviour {
  public:
    void Start() override { ++starts; }
    void Update(float) override { ++updates; }
    void FixedUpdate(float) override { ++fixedUpdates; }
    // Goes through a pointer because the counter is gone after its removal; a test that wants the
    // count points it at a variable of its own.
    void OnDestroy() override { ++*destroyed; }
    int starts = 0;
    int updates = 0;
    int fixedUpdates = 0;
    int* destroyed = &ownDestroyed;
    int ownDestroyed = 0;
};

// The shape of the game's single instances: the first survives, later copies remove themselves.
class Single : public engine::Behaviour {
  public:
    void Start() override {
        // A refused claim means another object already holds the name, so the copy returns before
        // it adds a listener.
        if (!GetEngine().ClaimSingleInstance("Single", Object())) {
            return;
        }
        // Start runs before the load notice, so the listener added here already hears of the load
        // that created the object.
        GetEngine().AddSceneLoadedListener([this](int scene) { scenes.push_back(scene); }, this);
    }
    std::vector<int> scenes;
};

class ObjectsTest : public EngineTest {
  protected:
    ObjectsTest() {
        engine.Behaviours().Register<Counter>("Counter");
        engine.Behaviours().Register<Single>("Single");
    }
};

TEST_F(ObjectsTest, TemplatesArePlacedUnderTheirParentRenamedAndRemoved) {
    engine.LoadScene(1);
    engine::GameObject& hand = *engine.Find("PanelHand");
    engine::GameObject& first = engine.Instantiate("Card", hand);
    first.SetName("CQ");
    engine.Instantiate("Card", hand).SetName("H4");
    EXPECT_EQ(hand.ChildCount(), 2u);
    EXPECT_EQ(engine.Find("CQ"), &first);
    EXPECT_EQ(first.Parent(), &hand);
    ASSERT_NE(first.FindChild("TrumpMark"), nullptr) << "the template's children come along";

    Record("ClickCard");
    EXPECT_TRUE(screen.Click("CQ"));
    EXPECT_EQ(calls, std::vector<std::string>{"ClickCard(CQ,CQ)"}) << "argument self";

    engine.DestroyChildren(hand);
    EXPECT_EQ(hand.ChildCount(), 0u);
    EXPECT_EQ(engine.Find("CQ"), nullptr);
    // Removal takes the whole subtree, so the mark under the card is gone with it.
    EXPECT_EQ(engine.Find("TrumpMark"), nullptr);
    EXPECT_THROW(engine.Instantiate("NoSuchTemplate", hand), engine::SceneError);
}

// Removes the cards and deals new ones during its tick, as the table does after each play.
class Redealer : public engine::Behaviour {
  public:
    void Update(float) override {
        engine::GameObject& hand = *GetEngine().Find("PanelHand");
        for (engine::GameObject* card : hand.Children()) {
            GetEngine().Destroy(*card);
        }
        // Looked up before the new card is dealt, so only a removed card could still be found
        // here.
        seenAfterRemoval = GetEngine().Find("Card") != nullptr;
        GetEngine().Instantiate("Card", hand);
        ++rounds;
    }
    // Starts as true so that a tick that never ran cannot pass for a successful removal.
    bool seenAfterRemoval = true;
    int rounds = 0;
};

TEST_F(ObjectsTest, RemovingAndAddingDuringATickIsSafe) {
    engine.LoadScene(1);
    engine::GameObject& hand = *engine.Find("PanelHand");
    for (int i = 0; i < 3; ++i) {
        engine.Instantiate("Card", hand);
    }
    // Several behaviours removing and adding at once, one of them removing another's object.
    auto& redealer = engine.Find("Table")->AddBehaviour<Redealer>();
    int destroyed = 0;
    // The victim is a child of the hand, so the first tick removes it with the three cards; later
    // ticks replace a single card, which leaves one child at the end.
    engine::GameObject& victim = hand.AddChild("victim");
    auto& counter = victim.AddBehaviour<Counter>();
    counter.destroyed = &destroyed;
    for (int frame = 0; frame < 5; ++frame) {
        screen.StepFrame();
    }
    EXPECT_EQ(redealer.rounds, 5);
    EXPECT_FALSE(redealer.seenAfterRemoval);
    EXPECT_EQ(hand.ChildCount(), 1u);
    EXPECT_EQ(destroyed, 1) << "OnDestroy once, at the end of the first frame";
}

TEST_F(ObjectsTest, BehavioursStartBeforeTheLoadNoticeAndTickAtTheirRates) {
    int noticed = 0;
    engine.AddSceneLoadedListener([&](int) {
        auto* counter = engine.FindBehaviour<Counter>();
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->starts, 1);
        ++noticed;
    });
    engine.LoadScene(4);
    // Outside a tick or click the load is carried out at once, notice included.
    EXPECT_EQ(noticed, 1);
    auto* counter = engine.FindBehaviour<Counter>();
    screen.Advance(1.0, 0.01);  // 100 frames of 10 ms: 50 fixed ticks of 20 ms
    EXPECT_EQ(counter->updates, 100);
    EXPECT_EQ(counter->fixedUpdates, 50);

    // One second at 0.1 adds 10 fixed ticks, 50 + 10 = 60, while the frames go from 100 to 200.
    engine.SetFixedStep(0.1);
    screen.Advance(1.0, 0.01);
    EXPECT_EQ(counter->fixedUpdates, 60);

    engine.SetTimeScale(0);
    // Updates grow by 60 in this second, so the default frame is 1/60 s.
    screen.Advance(1.0);
    EXPECT_EQ(counter->fixedUpdates, 60) << "the fixed tick follows scaled time";
    EXPECT_EQ(counter->updates, 260) << "frames go on while paused";
}

TEST_F(ObjectsTest, ASingleInstanceSurvivesLoadsAndASecondCopyRemovesItself) {
    engine.LoadScene(4);
    auto* single = engine.FindBehaviour<Single>();
    ASSERT_NE(single, nullptr);
    engine::GameObject* keeper = &single->Object();

    engine.LoadScene(1);
    engine.LoadScene(4);  // brings a second copy
    screen.StepFrame();
    int copies = 0;
    // Walking the objects catches a second copy that FindBehaviour would hide by returning just
    // one.
    engine.ForEachObject(
        [&](engine::GameObject& o) { copies += o.GetBehaviour<Single>() ? 1 : 0; });
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(engine.FindBehaviour<Single>(), single);
    EXPECT_EQ(&single->Object(), keeper);
    EXPECT_EQ(single->scenes, (std::vector<int>{4, 1, 4})) << "one notice per load";
    EXPECT_EQ(engine.SingleInstance("Single"), keeper);
}

TEST_F(ObjectsTest, AButtonOrAnAnimationMayRemoveItsOwnObject) {
    engine.LoadScene(0);
    engine.Operations().Register("Resume", [&](engine::GameObject& button, engine::GameObject*) {
        // The handler still uses the button after this line, so its memory may be released only
        // once the click is over.
        engine.Destroy(*button.Parent());  // the panel, with the button on it
        button.SetText("still usable until the click is over");
    });
    engine.Find("PanelPause")->SetScale(1);
    EXPECT_TRUE(screen.Click("btnResume"));
    EXPECT_EQ(engine.Find("PanelPause"), nullptr);
    EXPECT_EQ(engine.Find("btnResume"), nullptr);

    engine.AnimationEvents().Register(
        "Started", [&](engine::GameObject& card, engine::GameObject*) { engine.Destroy(card); });
    engine.AnimationEvents().Register("Finished", [](engine::GameObject&, engine::GameObject*) {
        ADD_FAILURE() << "a removed object's animation goes no further";
    });
    engine.Find("imgCard")->Play("Flip");
    screen.Advance(2);
    EXPECT_EQ(engine.Find("imgCard"), nullptr);
}

TEST_F(ObjectsTest, ALoadAskedForDuringAClickHappensAfterIt) {
    engine.LoadScene(0);
    bool titleStillThere = false;
    engine.Operations().Register("Play", [&](engine::GameObject&, engine::GameObject*) {
        // The load is only noted here; the switch waits until the click has finished with scene 0,
        // so the title is still found.
        engine.LoadScene(1);
        titleStillThere = engine.Find("textTitle") != nullptr;
    });
    EXPECT_TRUE(screen.Click("btnPlay"));
    EXPECT_TRUE(titleStillThere) << "the click's own objects live until the click is over";
    EXPECT_EQ(engine.CurrentScene(), 1);
}

}  // namespace
