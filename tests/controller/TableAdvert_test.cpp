/*
 * Opens adverts over a running table and checks what the match, the keys and the end panel do
 * meanwhile. The usual path is to wait until the adverts are loaded, run until the person has a
 * move to make, open the advert and step a frame so that it takes effect. From then on the backend
 * is stepped directly, since the fixture's RunUntil would close an interstitial. Snapshots of the
 * match, the time scale and the shown panels tell whether anything got through.
 */
#include <gtest/gtest.h>

#include "controller/TableFixture.h"
#include "engine/Key.h"
#include "model/Human.h"

namespace truco {
namespace {

using engine::Key;

// A full-screen advert over the single-player table: the match behind it stands still and the
// keys are the advert's until it closes.
class TableAdvertTest : public TableFixture {
  protected:
    AdsController& Adverts() const { return *engine->FindBehaviour<AdsController>(); }

    // Returns void because GoogleTest's ASSERT macros need it. Both kinds are awaited, as the
    // tests show interstitials as well as a rewarded video.
    void WaitForAdverts() {
        ASSERT_TRUE(RunUntil(
            [&] {
                return ads->IsReady(AdsController::INTERSTITIALID) &&
                       ads->IsReady(AdsController::REWARDEDID);
            },
            5));
    }
    // The person must play a card or answer a call: the keys would act on the table.
    bool RunUntilPersonActs() {
        // The card count rules out a hand panel that is still empty. HasRoundInPlay is asked
        // before RoundInPlay, so a round is read only when there is one.
        return RunUntil([&] {
            const bool plays = Game().Status == Status::Playing && View().EnableHumanPlayed &&
                               !View().AnimationHappen && Object("PanelHand").ChildCount() > 0;
            const bool answers = Game().Status == Status::Answering && Game().HasRoundInPlay() &&
                                 Game().RoundInPlay().WhoAnswer == 0 && Interactable("btnAgree");
            return plays || answers;
        });
    }
    void Press(Key key) {
        engine->PressKey(key);
        screen->StepFrame();
    }

    // Where the match stands, to see that nothing moved.
    struct Moment {
        int hand;
        int round;
        Status status;
        std::size_t cardsOnTable;
        std::size_t cardsInHand;
        // The defaulted operator compares all the fields, so one added later is checked too.
        bool operator==(const Moment&) const = default;
    };
    Moment Now() const {
        return {Game().Matches(), Game().CurrentRound, Game().Status,
                Game().HasRoundInPlay() ? Game().RoundInPlay().Cards().size() : 0,
                Object("PanelHand").ChildCount()};
    }
};

TEST_F(TableAdvertTest, AnAdvertLeftOpenPausesTheMatchAndKeepsTheKeysFromTheTable) {
    WaitForAdverts();
    ASSERT_TRUE(RunUntilPersonActs());
    const Moment before = Now();
    Adverts().ShowInterstitial();
    screen->StepFrame();
    ASSERT_TRUE(Adverts().FullScreenShown());
    EXPECT_EQ(engine->TimeScale(), 0) << "the table is paused as by the pause button";

    screen->Advance(90);
    EXPECT_EQ(Now(), before) << "the advert played nothing for the person";

    struct Case {
        Key key;
        const char* what;
    };
    // A key that got through would leave a trace: a call in RequesTruco, a chosen card in
    // CardSelected, a pause in the status and PanelPause.
    for (const Case c : {Case{Key::Up, "a truco call"}, Case{Key::Left, "choosing a card"},
                         Case{Key::Space, "the pause button"}, Case{Key::Down, "running"},
                         Case{Key::Tab, "hiding the card"}}) {
        SCOPED_TRACE(c.what);
        Press(c.key);
        screen->Advance(1);
        EXPECT_EQ(Now(), before);
        EXPECT_FALSE(Game().LocalHuman().RequesTruco);
        EXPECT_NE(Game().Status, Status::Paused);
        EXPECT_TRUE(View().CardSelected.empty());
        EXPECT_FALSE(Shown("PanelPause"));
    }
    EXPECT_TRUE(Adverts().FullScreenShown());
}

// Escape would open the give-up panel of the table and Enter would play or accept: on an advert
// that may be closed both close it instead, and the table takes up where it was.
TEST_F(TableAdvertTest, EnterAndEscapeCloseAClosableAdvertAndTheTableResumes) {
    for (const Key key : {Key::Escape, Key::Enter}) {
        SCOPED_TRACE(key == Key::Escape ? "Escape" : "Enter");
        // On the second pass the interstitial has already been used once, so it must be ready
        // again before it can be shown.
        WaitForAdverts();
        ASSERT_TRUE(RunUntilPersonActs());
        Adverts().ShowInterstitial();
        screen->StepFrame();
        Press(key);
        // The advert service is given the main-thread queue for its tasks, so one more frame lets
        // what the key set off arrive before the checks.
        screen->StepFrame();
        EXPECT_FALSE(Adverts().FullScreenShown());
        EXPECT_EQ(ads->Current().kind, TestAdvert::Kind::None);
        EXPECT_FALSE(Shown("PanelExit")) << "the key did not reach the hidden table";
        EXPECT_TRUE(View().CardSelected.empty());
        EXPECT_EQ(engine->TimeScale(), 1);
        screen->Advance(1.5);  // the interstitial loads again
    }
}

TEST_F(TableAdvertTest, ARewardedVideoClosesByKeyOnlyOnceWatched) {
    WaitForAdverts();
    // The panel is opened by its scale, without playing a match to its end.
    Object("PanelEndGame").SetScale(1);
    View().EnableBtnReward();
    ASSERT_TRUE(screen->Click("btnReward"));
    screen->StepFrame();
    ASSERT_TRUE(Adverts().FullScreenShown());
    Press(Key::Enter);
    screen->StepFrame();
    EXPECT_TRUE(Adverts().FullScreenShown()) << "the countdown is still running";
    EXPECT_EQ(engine->TimeScale(), 0);
    screen->Advance(3.1);
    // Read after the countdown and just before closing, so the difference is what the close itself
    // pays out.
    const int before = DataUser::Load().CoinsGold();
    Press(Key::Escape);
    screen->StepFrame();
    EXPECT_FALSE(Adverts().FullScreenShown());
    EXPECT_EQ(DataUser::Load().CoinsGold(), before + AdsController::REWARD_WATCH_AD);
    EXPECT_EQ(engine->TimeScale(), 1);
}

TEST_F(TableAdvertTest, TheWinEffectAndTheEndPanelComeAfterTheEndAdvert) {
    WaitForAdverts();
    Adverts().ShowInterstitial();
    screen->StepFrame();
    // Both requests come while the advert is up and must be kept, not lost: neither shows on the
    // next frame, and both show once Enter has closed the advert.
    View().ShowPanelEndGame(Game());
    View().ShowWinEffect();
    screen->StepFrame();
    EXPECT_FALSE(Shown("PanelEndGame"));
    EXPECT_FALSE(Exists("winEffect"));

    Press(Key::Enter);
    screen->StepFrame();
    EXPECT_TRUE(Shown("PanelEndGame"));
    EXPECT_TRUE(Exists("winEffect"));
}

TEST_F(TableAdvertTest, WithNoAdvertReadyTheTableGoesOnAtOnce) {
    // There is no wait first: SetUp steps a single frame, too short for the interstitial to load.
    // The request is then passed over, time keeps running and the panel opens without another
    // frame.
    ASSERT_FALSE(ads->IsReady(AdsController::INTERSTITIALID));
    Adverts().ShowInterstitial();
    screen->StepFrame();
    EXPECT_FALSE(Adverts().FullScreenShown());
    EXPECT_EQ(engine->TimeScale(), 1);
    View().ShowPanelEndGame(Game());
    EXPECT_TRUE(Shown("PanelEndGame"));
}

}  // namespace
}  // namespace truco
