/*
 * Runs the single-player table in simulated time: the tests click objects by name, press keys or
 * set fields of the view and the model, step frames, and compare the game's state with what the
 * scene shows. TableFixture supplies the screen, the engine, the settings and the adverts, and its
 * seed fixes the deals. Most tests first run until the status they need and then check just before
 * and just after a time limit. Settings are changed before the main menu is loaded, since a match
 * takes them from there.
 */
#include "controller/GameController.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "controller/TableFixture.h"
#include "model/Human.h"
#include "profile/DataUser.h"
#include "view/TableColors.h"

namespace truco {
namespace {

// What identifies one write of the profile file: each save replaces the file by a new one.
struct FileStamp {
    // Zeros stand for a file that does not exist, which is what StampOf returns when stat fails.
    // The creation of the file then counts as a change too.
    ino_t inode = 0;
    std::int64_t mtime = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp StampOf(const std::string& path) {
    // The word struct is needed because the function stat has the same name as the type.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return {};
    }
    // Seconds and nanoseconds are joined in one number: 2 s and 5 ns give 2,000,000,005. The
    // seconds are widened first so that the product fits. The time is kept next to the inode
    // because a file system may give a freed inode number to the next file.
    return {status.st_ino, static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                               status.st_mtim.tv_nsec};
}

class GameControllerTest : public TableFixture {
  protected:
    // The default seed lets TEST_F construct the fixture without arguments, while derived fixtures
    // pass their own.
    explicit GameControllerTest(std::uint64_t seed = 15) : TableFixture(seed) {}

    // The person's side of the table, played by clicks on the objects by name, as a touch would:
    // answer calls, decide a hand of eleven, call truco once a match, and play the first card.
    void PlayPersonsMove(bool& calledTruco) {
        // Does at most one move per call and is meant to be called on every step. Answers and the
        // hand of eleven come first, because the status is not Playing then and the check further
        // down would return before reaching them.
        if (Interactable("btnAgree") && Shown("btnAgree")) {
            screen->Click("btnAgree");
            return;
        }
        if (Shown("PartnerCards") && Interactable("btnPlayHandEleven")) {
            screen->Click("btnPlayHandEleven");
            return;
        }
        // A card may be played only on the person's turn, with no animation running and a card
        // left in the hand; HandCard(0) below relies on the last of these.
        if (!(Game().Status == Status::Playing && View().EnableHumanPlayed) ||
            View().AnimationHappen || Object("PanelHand").ChildCount() == 0) {
            return;
        }
        // The flag belongs to the caller and lasts for the whole match. A caller that passes true
        // from the start gets a person who does not call truco.
        if (!calledTruco && Interactable("btnTruco")) {
            calledTruco = true;
            screen->Click("btnTruco");
            return;
        }
        // The confirm button becomes usable when a card is chosen, so a card is clicked first only
        // if none is chosen yet.
        if (!Interactable("btnConfirmPlayed")) {
            screen->Click(HandCard(0).Name());
        }
        screen->Click("btnConfirmPlayed");
    }
};

TEST_F(GameControllerTest, AWholeMatchPlayedByClicksEndsOnTheEndPanelAndIsSavedOnce) {
    const std::string path = DataUser::FilePath();
    const User before = DataUser::Load();
    FileStamp stamp = StampOf(path);
    int saves = 0;
    bool calledTruco = false;
    const bool ended = RunUntil(
        [&] {
            PlayPersonsMove(calledTruco);
            // The stamp is compared on each step and renewed after a change, so every change is
            // counted once. The match as a whole must show exactly one.
            if (const FileStamp now = StampOf(path); !(now == stamp)) {
                ++saves;
                stamp = now;
            }
            return Game().Status == Status::EndGame;
        },
        3600);
    ASSERT_TRUE(ended) << "status " << static_cast<int>(Game().Status);
    // One more frame lets the scene show the end that the game has just reached.
    screen->StepFrame();

    EXPECT_EQ(Object("PanelEndGame").Scale().x, 1);
    EXPECT_FALSE(TextOf("textTitleEndGame").empty());
    EXPECT_EQ(saves, 1);
    const User after = DataUser::Load();
    EXPECT_EQ(after.GamesSingle(), before.GamesSingle() + 1);
    // One hand count per hand dealt: at each hand's end, the last one with the match.
    EXPECT_EQ(after.MatchesSingle(), before.MatchesSingle() + Game().Matches());
    EXPECT_EQ(after.AskTrucoSingle(), before.AskTrucoSingle() + 1);
    // Blue is the person's pair, so its score goes into the profile. Who wins depends on the deal,
    // and the checks below follow the result instead of assuming a victory.
    EXPECT_EQ(after.TotalPointsSingle(), before.TotalPointsSingle() + Game().TeamBlue());
    const bool won = Game().TeamBlue() > Game().TeamRed();
    EXPECT_EQ(after.WinSingle(), before.WinSingle() + (won ? 1 : 0));
    EXPECT_EQ(Exists("winEffect"), won);
    EXPECT_EQ(Interactable("btnReward"), won);

    // The restart button deals the next match on the same table.
    screen->Click("btnRestart");
    EXPECT_EQ(Object("PanelEndGame").Scale().x, 0);
    EXPECT_FALSE(Exists("winEffect"));
    EXPECT_TRUE(RunUntilStatus(Status::Shuffling, 2));
    EXPECT_EQ(TextOf("textScoreTeams"), "0 x 0");
}

TEST_F(GameControllerTest, PausingFreezesTheShuffleWait) {
    ASSERT_TRUE(RunUntilStatus(Status::Shuffling, 1));
    screen->Advance(0.5);
    screen->Click("btnPause");
    EXPECT_EQ(Game().Status, Status::Paused);
    EXPECT_EQ(engine->TimeScale(), 0);
    EXPECT_EQ(Object("PanelPause").Scale().x, 1);
    // With the time scale at 0, these ten seconds must not count towards the shuffle.
    screen->Advance(10);
    EXPECT_EQ(Game().Status, Status::Paused);
    screen->Click("btnPause");
    EXPECT_EQ(Game().Status, Status::Shuffling);
    EXPECT_EQ(Object("PanelPause").Scale().x, 0);
    // 2 seconds of unpaused time after the shuffle started: 0.5 were spent before the pause.
    screen->Advance(1.3);
    // 0.5 + 1.3 = 1.8 unpaused seconds are spent, so the shuffle still runs; the next 0.4 carry it
    // past 2.
    EXPECT_EQ(Game().Status, Status::Shuffling);
    EXPECT_TRUE(RunUntilStatus(Status::Cutting, 0.4));
}

TEST_F(GameControllerTest, ARuleFailureShowsItsMessageForFiveSecondsAndTheCardCanBeChosenAgain) {
    ASSERT_TRUE(RunUntilPersonPlays());
    // Finds a card that the person does not hold. The hand has three cards, so at least three of
    // these six are free.
    const std::string notInHand = [&] {
        for (const char* card : {"C4", "H4", "S4", "D4", "C5", "H5"}) {
            bool held = false;
            for (const Card& c : Game().Players[0]->Hand()) {
                held = held || c.ToString() == card;
            }
            if (!held) {
                return std::string(card);
            }
        }
        return std::string();
    }();
    // Set directly, because clicks can choose only cards that are on the table in front of the
    // person.
    View().CardSelected = notInHand;
    screen->StepFrame();
    EXPECT_EQ(Object("imgBackException").Scale().x, 1);
    EXPECT_FALSE(TextOf("textException").empty());
    EXPECT_TRUE(View().CardSelected.empty()) << "the failed card is dropped";
    // The refused card costs nothing: the hand still has its three cards, and playing a real one
    // below brings it to two.
    EXPECT_EQ(Game().Players[0]->Hand().size(), 3u);
    // 4.8 seconds is just short of the message's five, and 0.3 more takes it past them.
    screen->Advance(4.8);
    EXPECT_EQ(Object("imgBackException").Scale().x, 1);
    screen->Advance(0.3);
    EXPECT_EQ(Object("imgBackException").Scale().x, 0);

    screen->Click(HandCard(0).Name());
    screen->Click("btnConfirmPlayed");
    screen->StepFrame();
    EXPECT_EQ(Game().Players[0]->Hand().size(), 2u);
    EXPECT_FALSE(SpriteOf("RoundCardP0").empty());
}

TEST_F(GameControllerTest, TheCallButtonIsCountedAndHoldsThePersonsCardUntilAnswered) {
    ASSERT_TRUE(RunUntil(
        [&] {
            return Game().Status == Status::Playing && View().EnableHumanPlayed &&
                   Interactable("btnTruco");
        },
        120));
    screen->Click("btnTruco");
    screen->StepFrame();
    EXPECT_EQ(Game().Status, Status::Answering);
    EXPECT_EQ(Driver().CurrentUser().AskTrucoSingle(), 1);
    // With the person's turn switched off, no card can be played until the call has been answered.
    EXPECT_FALSE(View().EnableHumanPlayed);
    EXPECT_TRUE(Exists("Ballon0"));
    EXPECT_EQ(TextOf("txtSpeechBallon0"), "TRUCO!!!");
    // Nothing moves while the call is shown, 1.5 seconds.
    screen->Advance(1.4);
    EXPECT_EQ(Game().Status, Status::Answering);
    // Seats 0 and 2 are the person and the partner and seats 1 and 3 the opponents, so an odd seat
    // is an opponent.
    EXPECT_EQ(Game().RoundInPlay().WhoAnswer % 2, 1) << "an opponent answers";
}

TEST_F(GameControllerTest, AComputerPlayerThinksAtLeastPointEightSeconds) {
    ASSERT_TRUE(RunUntil(
        [&] {
            // Waits for a computer player to lead a round with no card on the table.
            // HasRoundInPlay is asked first, since there may be no round to read between hands.
            return Game().Status == Status::Playing && Game().HasRoundInPlay() &&
                   Game().RoundInPlay().CurrentPlayer != 0 && Game().RoundInPlay().Cards().empty();
        },
        60));
    screen->Advance(0.75);
    EXPECT_TRUE(Game().RoundInPlay().Cards().empty());
}

TEST_F(GameControllerTest, KeysReachTheSameButtonsAsTouches) {
    ASSERT_TRUE(RunUntilPersonPlays());
    // Right chooses a card, Enter plays it and Space pauses, with the same effect on the buttons
    // and the hand as clicking.
    screen->Press(engine::Key::Right);
    screen->StepFrame();
    EXPECT_TRUE(Interactable("btnConfirmPlayed"));
    EXPECT_FALSE(SpriteOf("imgCardSelected").empty());
    screen->Press(engine::Key::Enter);
    screen->StepFrame();
    screen->StepFrame();
    EXPECT_EQ(Game().Players[0]->Hand().size(), 2u);
    screen->Press(engine::Key::Space);
    screen->StepFrame();
    EXPECT_EQ(Game().Status, Status::Paused);
}

}  // namespace
}  // namespace truco

namespace truco {
namespace {

// Several deals, so that the computer players both play and run.
class HandOfElevenTest : public GameControllerTest,
                         public testing::WithParamInterface<std::uint64_t> {
  protected:
    HandOfElevenTest() : GameControllerTest(GetParam()) {}

    // The next hand is dealt with these scores, so that it is a hand of eleven.
    void DealWithScores(int blue, int red) {
        ASSERT_TRUE(RunUntilStatus(Status::Shuffling, 1));
        // The scores are set during the shuffle, before the cards are dealt, so that the hand
        // starts out as a hand of eleven and goes to Analysing.
        Game().SetScores(blue, red);
        ASSERT_TRUE(RunUntilStatus(Status::Analysing, 20));
    }
};

TEST_P(HandOfElevenTest, AtElevenThePartnerDecidesFirstAndItsBalloonStaysFiveSeconds) {
    DealWithScores(11, 4);
    EXPECT_EQ(Object("PartnerCards").Scale().x, 1) << "the person sees the partner's hand";
    EXPECT_EQ(Object("PanelPartnerCards").ChildCount(), 3u);
    screen->StepFrame();
    // The partner sits in seat 2, so its decision is shown in the balloon of that number.
    ASSERT_TRUE(Exists("Ballon2"));
    const int partner = Game().Players[2]->AnswerHandEleven;
    // The balloon lasts five seconds: nothing changes after 4.8, and 0.4 more is enough to move
    // on.
    screen->Advance(4.8);
    EXPECT_EQ(Game().Status, Status::Analysing);
    screen->Advance(0.4);
    // If the partner plays, the person is not asked: the hand is worth 3 at once and the partner's
    // cards are hidden again.
    if (partner == Player::HAND_ELEVEN_PLAY) {
        EXPECT_EQ(Game().Status, Status::Playing);
        EXPECT_EQ(Game().ValueMatch, 3);
        EXPECT_EQ(Object("PartnerCards").Scale().x, 0);
        return;
    }
    ASSERT_EQ(partner, Player::HAND_ELEVEN_RUN);
    EXPECT_EQ(Game().Status, Status::Analysing) << "the person decides too";
    // The partner has already run, so this click makes it both, and Red goes from 4 to 5.
    screen->Click("btnRunHandEleven");
    EXPECT_TRUE(Exists("Ballon0"));
    screen->Advance(3.1);
    EXPECT_EQ(Game().TeamRed(), 5) << "both ran: the other pair gains 1 point";
    EXPECT_EQ(Game().Matches(), 2) << "and the next hand is dealt";
}

TEST_P(HandOfElevenTest, WhenTheOpponentsAreAtElevenTheyDecideAndThePersonWaits) {
    DealWithScores(5, 11);
    EXPECT_EQ(Object("PartnerCards").Scale().x, 0);
    EXPECT_TRUE(Exists("hourglass"));
    ASSERT_TRUE(RunUntil([&] { return Game().Status != Status::Analysing; }, 10));
    const int first = Game().Players[1]->AnswerHandEleven;
    const int second = Game().Players[3]->AnswerHandEleven;
    // Red gives up the hand only if both of its players run, and Blue then goes from 5 to 6. One
    // player who wants to play is enough for the hand to go on, worth 3.
    if (first == Player::HAND_ELEVEN_RUN && second == Player::HAND_ELEVEN_RUN) {
        EXPECT_EQ(Game().TeamBlue(), 6);
        EXPECT_TRUE(Game().Rounds.empty() || Game().Status == Status::Waiting);
    } else {
        EXPECT_EQ(Game().Status, Status::Playing);
        EXPECT_EQ(Game().ValueMatch, 3);
    }
    EXPECT_FALSE(Interactable("btnTruco")) << "a hand of eleven is closed to calls";
}

// Blue at 10 gains the point of Red's refusal and is at 11 itself: the hand still shows it
// as Blue's.
TEST_P(HandOfElevenTest, ThePointOfARefusedHandOfElevenIsShownForThePairThatGainsIt) {
    DealWithScores(10, 11);
    ASSERT_TRUE(RunUntil([&] { return Game().Status != Status::Analysing; }, 10));
    const bool bothRan = Game().Players[1]->AnswerHandEleven == Player::HAND_ELEVEN_RUN &&
                         Game().Players[3]->AnswerHandEleven == Player::HAND_ELEVEN_RUN;
    // The decision depends on the deal, so seeds in which Red plays are skipped and not failed.
    if (!bothRan) {
        GTEST_SKIP() << "Red plays this hand of eleven";
    }
    EXPECT_EQ(Game().TeamBlue(), 11);
    EXPECT_EQ(Object("imgBackValueOfHand").AddImage().color, TEAM_BLUE);
}

// Range leaves out its end, so the seeds are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Deals, HandOfElevenTest, testing::Range<std::uint64_t>(1, 9));

}  // namespace
}  // namespace truco

namespace truco {
namespace {

TEST_F(GameControllerTest, WithTheCleanDeckSettingEveryHandIsDealtFromTwentyFourCards) {
    settings->SetInt(UIView::KEY_TYPE_DECK, 1);
    engine->LoadScene(UIView::SCENE_MAIN_MENU);  // where the settings are read
    screen->StepFrame();
    engine->LoadScene(UIView::SCENE_GAME_SINGLE);
    screen->StepFrame();
    // Two hands are checked, so the setting has to survive the next deal and not just the first
    // one.
    for (int hand = 1; hand <= 2; ++hand) {
        ASSERT_TRUE(RunUntil(
            [&] { return Game().Status == Status::Shuffling && Game().Matches() == hand; }, 120));
        EXPECT_TRUE(Game().TypeDeckClean()) << "hand " << hand;
        bool calledTruco = true;
        ASSERT_TRUE(RunUntil(
            [&] {
                PlayPersonsMove(calledTruco);
                return Game().Matches() > hand || Game().Status == Status::EndGame;
            },
            300));
    }
}

// The opponents setting: the classic computer players unless the expert was chosen, which
// then plays all three computer seats through a whole match.
TEST_F(GameControllerTest, TheOpponentsSettingChoosesTheExpertForTheComputerPlayers) {
    // Checked before the setting is changed, so that the later true can only come from the choice
    // made here.
    EXPECT_FALSE(Driver().ExpertOpponents());
    settings->SetInt(UIView::KEY_OPPONENTS, UIView::OPPONENTS_EXPERT);
    engine->LoadScene(UIView::SCENE_MAIN_MENU);  // where the settings are read
    screen->StepFrame();
    engine->LoadScene(UIView::SCENE_GAME_SINGLE);
    screen->StepFrame();
    ASSERT_TRUE(Driver().ExpertOpponents());
    bool calledTruco = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            PlayPersonsMove(calledTruco);
            return Game().Status == Status::EndGame;
        },
        3600))
        << "status " << static_cast<int>(Game().Status);
    // This line in the log would mean that a seat was driven by the wrong kind of player.
    EXPECT_FALSE(Logged("is not a computer player"));
    EXPECT_TRUE(Game().IsMatchOver());
}

TEST_F(GameControllerTest, KeysAreTakenByAnAdvertOnScreen) {
    ASSERT_TRUE(RunUntil([&] { return ads->IsReady(AdsController::INTERSTITIALID); }, 5));
    ASSERT_TRUE(RunUntilPersonPlays());
    ads->Show(AdsController::INTERSTITIALID);
    screen->StepFrame();
    screen->Press(engine::Key::Space);
    screen->StepFrame();
    // The advert takes the key, so the table behind it is not paused. Once the advert is closed,
    // the same key pauses the game.
    EXPECT_NE(Game().Status, Status::Paused);
    screen->Click("btnCloseTestAdvert");
    screen->StepFrame();
    screen->Press(engine::Key::Space);
    screen->StepFrame();
    EXPECT_EQ(Game().Status, Status::Paused);
}

}  // namespace
}  // namespace truco

namespace truco {
namespace {

// Uses its own seed for a deal in which the person gets a call to answer.
class PersonAnswersTest : public GameControllerTest {
  protected:
    PersonAnswersTest() : GameControllerTest(8) {}
};

// An answer the rules refuse (a stale raise of twelve) shows its message and is dropped, so
// the person answers the same call again.
TEST_F(PersonAnswersTest, ARefusedAnswerIsDroppedAndThePersonAnswersAgain) {
    bool called = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!called && Game().Status == Status::Playing && View().EnableHumanPlayed &&
                Interactable("btnTruco")) {
                called = true;
                screen->Click("btnTruco");
            }
            // Seat 0 is the person, so this waits for a call or a raise by the opponents, and for
            // the button to be usable.
            return Game().Status == Status::Answering && Game().RoundInPlay().WhoAnswer == 0 &&
                   Interactable("btnAgree");
        },
        120));
    // At 9 the pending call is for twelve and there is nothing left to raise to. The raise is
    // written straight into the player, as a late answer would be, so that the rules have to
    // refuse it.
    Game().ValueMatch = 9;
    Game().LocalHuman().AnswerTruco = Human::ANSWER_RAISE;
    screen->StepFrame();
    EXPECT_EQ(Object("imgBackException").Scale().x, 1);
    EXPECT_EQ(Game().LocalHuman().AnswerTruco, Human::ANSWER_NONE);
    EXPECT_EQ(Game().Status, Status::Answering);
    EXPECT_EQ(Game().ValueMatch, 9);

    // A further frame passes before the button is used, and the same call must still be open for
    // an answer.
    screen->StepFrame();
    ASSERT_TRUE(Interactable("btnAgree"));
    screen->Click("btnAgree");
    screen->StepFrame();
    EXPECT_EQ(Game().Status, Status::Playing);
    // Agreeing takes the hand from 9 to 12, which shows that the refused raise did not alter the
    // call.
    EXPECT_EQ(Game().ValueMatch, 12);
    EXPECT_TRUE(Game().IsTruco);
}

}  // namespace
}  // namespace truco
