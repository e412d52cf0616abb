/*
 * Drives the sound-effect controller inside a started game and reads the result back from the
 * audio source it plays through. The parameterised cases make one call each and compare the clip
 * index. The other tests cover state that outlasts a call: muting, which both the effects setting
 * and the pause can cause, and the loop flag, which the shuffle sets on the source and a later
 * effect inherits. The last test checks that one controller lives on across scene loads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/AudioSource.h"
#include "model/Card.h"
#include "view/UIViewTestKit.h"

namespace {

using shelltest::ShellTest;
using truco::SfxController;

// One row of the table: play makes the call and clip is the index the source must then report.
// GoogleTest builds the test name from name, so it must be unique and hold only letters, digits or
// underscores.
struct Effect {
    std::string name;
    std::function<void(SfxController&)> play;
    int clip;
};

class Effects : public ShellTest, public ::testing::WithParamInterface<Effect> {};

TEST_P(Effects, PlayTheirClipThroughTheOneSource) {
    auto& game = Start();
    SfxController& sfx = game.Sfx();
    GetParam().play(sfx);
    EXPECT_EQ(sfx.Sfx->PlayingClip(), GetParam().clip);
    EXPECT_TRUE(sfx.Sfx->IsPlaying());
}

// The seat picks the clip of a call. Seat 0 gets 10 for truco, 15 for six, 16 for nine and 17 for
// twelve, while the other seats tried get 14, 11, 12 and 13 in that order. Both slide overloads
// share clip 1.
INSTANTIATE_TEST_SUITE_P(
    Sfx, Effects,
    ::testing::Values(Effect{"Shuffle", [](SfxController& s) { s.Shuffle(true); }, 0},
                      Effect{"SlideCard", [](SfxController& s) { s.SlideCard(); }, 1},
                      Effect{"SlideCardWithCard",
                             [](SfxController& s) { s.SlideCard(truco::Card("HA")); }, 1},
                      Effect{"Ok", [](SfxController& s) { s.Ok(); }, 4},
                      Effect{"NotOk", [](SfxController& s) { s.NotOk(); }, 5},
                      Effect{"Click", [](SfxController& s) { s.Click(); }, 6},
                      Effect{"EarnGoldCoinsAd", [](SfxController& s) { s.EarnGoldCoinsAd(); }, 7},
                      Effect{"LoseGame", [](SfxController& s) { s.LoseGame(); }, 8},
                      Effect{"WinGame", [](SfxController& s) { s.WinGame(); }, 9},
                      Effect{"TrucoSeat0", [](SfxController& s) { s.Truco(0); }, 10},
                      Effect{"TrucoSeat3", [](SfxController& s) { s.Truco(3); }, 14},
                      Effect{"SixSeat0", [](SfxController& s) { s.AnswerSix(0); }, 15},
                      Effect{"SixSeat2", [](SfxController& s) { s.AnswerSix(2); }, 11},
                      Effect{"NineSeat0", [](SfxController& s) { s.AnswerNine(0); }, 16},
                      Effect{"NineSeat1", [](SfxController& s) { s.AnswerNine(1); }, 12},
                      Effect{"TwelveSeat0", [](SfxController& s) { s.AnswerTwelve(0); }, 17},
                      Effect{"TwelveSeat1", [](SfxController& s) { s.AnswerTwelve(1); }, 13},
                      Effect{"Congratulations", [](SfxController& s) { s.Congratulations(); }, 18},
                      Effect{"LaughSkull", [](SfxController& s) { s.LaughSkull(); }, 19}),
    [](const auto& param) { return param.param.name; });

TEST_F(ShellTest, WithEffectsOffNothingSoundsAndThePauseCannotUnmute) {
    auto& game = Start();
    game.Load(truco::UIView::SCENE_CONFIGURATION);
    game.Click("ToggleOffEffects");
    SfxController& sfx = game.Sfx();
    // A marker that no row above uses, so finding -1 again below shows that none of the three
    // calls chose a clip.
    sfx.Sfx->clip = -1;
    EXPECT_TRUE(sfx.MuteSfx());
    // Lifting the pause mute must leave the player's own setting in force, so the source stays
    // muted.
    sfx.SetMuteSfx(false);
    EXPECT_TRUE(sfx.Sfx->Mute());
    EXPECT_TRUE(sfx.MuteSfx());
    sfx.Click();
    sfx.Truco(0);
    sfx.Shuffle(true);
    EXPECT_EQ(sfx.Sfx->PlayingClip(), -1);
    EXPECT_FALSE(sfx.Sfx->IsPlaying());
    EXPECT_FALSE(game.engine.Mixer().PlayingCount() > 1) << "only the menu music may play";
}

TEST_F(ShellTest, ThePauseMuteSilencesEffectsUntilItIsLifted) {
    auto& game = Start();
    SfxController& sfx = game.Sfx();
    sfx.SetMuteSfx(true);
    EXPECT_TRUE(sfx.MuteSfx());
    sfx.WinGame();
    EXPECT_FALSE(sfx.Sfx->IsPlaying());
    sfx.SetMuteSfx(false);
    EXPECT_FALSE(sfx.MuteSfx());
    sfx.WinGame();
    EXPECT_EQ(sfx.Sfx->PlayingClip(), SfxController::CLIP_WIN_GAME);
    EXPECT_TRUE(sfx.Sfx->IsPlaying());
}

TEST_F(ShellTest, TheLoopBelongsToTheSourceUntilTheShuffleEnds) {
    auto& game = Start();
    SfxController& sfx = game.Sfx();
    sfx.Shuffle(true);
    EXPECT_TRUE(sfx.Sfx->Loop());
    // The slide replaces the shuffle's clip but leaves the loop flag on, which is why it is still
    // playing after the wait.
    sfx.SlideCard();
    EXPECT_EQ(sfx.Sfx->PlayingClip(), SfxController::CLIP_SLIDE_CARD);
    game.Wait(1);
    EXPECT_TRUE(sfx.Sfx->IsPlaying()) << "the slide repeats while the loop is on";
    EXPECT_EQ(sfx.Sfx->PlayingClip(), SfxController::CLIP_SLIDE_CARD);

    sfx.Shuffle(false);
    EXPECT_FALSE(sfx.Sfx->Loop());
    EXPECT_FALSE(sfx.Sfx->IsPlaying());
    sfx.Ok();
    game.Wait(1);
    EXPECT_FALSE(sfx.Sfx->IsPlaying()) << "a single effect ends on its own";
}

TEST_F(ShellTest, WhileMutedTheShuffleCanNeitherStartNorStop) {
    auto& game = Start();
    SfxController& sfx = game.Sfx();
    sfx.Shuffle(true);
    sfx.SetMuteSfx(true);
    // This call has no effect while muted, so the loop flag stays on and the stop has to be
    // repeated once the mute is lifted.
    sfx.Shuffle(false);
    EXPECT_TRUE(sfx.Sfx->Loop());
    sfx.SetMuteSfx(false);
    sfx.Shuffle(false);
    EXPECT_FALSE(sfx.Sfx->Loop());
}

TEST_F(ShellTest, OneSoundInstanceSurvivesEverySceneLoad) {
    auto& game = Start();
    SfxController* first = SfxController::instance;
    for (int scene : {4, 1, 0}) {
        game.Load(scene);
        EXPECT_EQ(SfxController::instance, first);
        // An unchanged instance pointer would not reveal a second controller brought in by a
        // scene, so the objects carrying one are counted too.
        int count = 0;
        game.engine.ForEachObject([&count](engine::GameObject& o) {
            count += o.GetBehaviour<SfxController>() != nullptr ? 1 : 0;
        });
        EXPECT_EQ(count, 1);
    }
}

}  // namespace
