/*
 * Checks the table screen by calling the view's operations and reading back the texts, sprites,
 * colours and scales of the scene's objects. UIViewTableTest prepares a match of its own up to its
 * first round, and its tests then set scores, status and seats by hand to reach a state directly.
 * Hiding a card is the exception: it goes through the driver's object, so those tests change the
 * driver's match as well. The last fixture instead works on the scene as it is wired, with frames,
 * clicks and keys going through the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "controller/TableFixture.h"
#include "model/GameException.h"
#include "model/Human.h"
#include "text/Translate.h"
#include "view/TableColors.h"

namespace truco {
namespace {

// The table's operations called directly on a match of the test's own, without stepping
// frames, so that the driver does not move anything meanwhile.
class UIViewTableTest : public TableFixture {
  protected:
    // The hand can be shown only after the deal, and the round is created from the dealt match.
    // The two flags come last and open the view to touches; with either one the other way round, a
    // touch on a card is ignored.
    void SetUp() override {
        TableFixture::SetUp();
        match.CreatePlayers("Ana", {1, 2, 3});
        match.ShufflingCards();
        match.CuttingCards();
        match.DistributeCards();
        match.CreateRound();
        View().ShowHandPlayer(match);
        View().EnableHumanPlayed = true;
        View().AnimationHappen = false;
    }
    void Touch(std::size_t card) { View().ClickCard(&HandCard(card)); }
    // Hiding a card takes the driver's object as its argument, as the button in the scene would
    // pass it.
    engine::GameObject* DriverObject() const { return &Object("GameController"); }

    Truco match;
};

TEST_F(UIViewTableTest, TouchingACardChoosesItAndTouchingItAgainDeselectsIt) {
    Touch(0);
    EXPECT_EQ(HandCard(0).Button()->normalColor, CARD_CHOSEN);
    EXPECT_FALSE(SpriteOf("imgCardSelected").empty());
    EXPECT_TRUE(Interactable("btnConfirmPlayed"));
    Touch(0);
    EXPECT_EQ(HandCard(0).Button()->normalColor, engine::Color::White());
    EXPECT_TRUE(SpriteOf("imgCardSelected").empty());
    EXPECT_FALSE(Interactable("btnConfirmPlayed"));
    EXPECT_TRUE(View().CardSelected.empty());
}

TEST_F(UIViewTableTest, ConfirmingNamesTheCardInItsTextForm) {
    Touch(1);
    View().BtnConfirmCardSelected();
    // The name of the card's object in the hand doubles as the card's text form, so the two can be
    // compared directly.
    EXPECT_EQ(View().CardSelected, HandCard(1).Name());
    EXPECT_TRUE(SpriteOf("imgCardSelected").empty());
    EXPECT_FALSE(Interactable("btnConfirmPlayed"));
}

TEST_F(UIViewTableTest, CardsAreIgnoredWhileThePersonMayNotPlayOrAnAnimationRuns) {
    // Each case closes one of the two gates and leaves the other open, so both are shown to block
    // a touch without the other's help.
    for (const auto& [may, animating] : {std::pair{false, false}, std::pair{true, true}}) {
        View().EnableHumanPlayed = may;
        View().AnimationHappen = animating;
        Touch(0);
        EXPECT_TRUE(SpriteOf("imgCardSelected").empty());
        // Confirming with no card chosen must leave the selection empty, or the driver could take
        // it for a play.
        View().BtnConfirmCardSelected();
        EXPECT_TRUE(View().CardSelected.empty());
    }
}

TEST_F(UIViewTableTest, HidingWorksFromTheSecondTrickOn) {
    Touch(0);
    View().BtnHideShowCard(DriverObject());  // the driver's match is in no trick yet
    // Tricks count from 1, so hiding is still refused here and first works at 2. The number is
    // read from the driver's match, while the cards touched come from the fixture's own.
    Driver().Game.CurrentRound = 1;
    View().BtnHideShowCard(DriverObject());
    EXPECT_FALSE(View().IsHideCard);

    Driver().Game.CurrentRound = 2;
    // Kept before hiding, so that the second press can be seen to bring back the same face.
    const std::string face = SpriteOf("imgCardSelected");
    View().BtnHideShowCard(DriverObject());
    EXPECT_TRUE(View().IsHideCard);
    EXPECT_EQ(SpriteOf("imgCardSelected"), View().CardBackSprite());
    EXPECT_EQ(SpriteOf("imgBtnHideOrShowCard"), "Icons/eye_on");
    View().BtnHideShowCard(DriverObject());
    EXPECT_FALSE(View().IsHideCard);
    EXPECT_EQ(SpriteOf("imgCardSelected"), face);

    View().BtnHideShowCard(DriverObject());
    View().BtnConfirmCardSelected();
    // The real card is named even when it is hidden; that it goes face down is told by IsHideCard
    // alone.
    EXPECT_EQ(View().CardSelected, HandCard(0).Name());
    EXPECT_TRUE(View().IsHideCard) << "the driver reads it to play face down";
}

TEST_F(UIViewTableTest, TouchingAnotherCardAfterHidingPlaysItFaceUp) {
    Driver().Game.CurrentRound = 2;
    Touch(0);
    View().BtnHideShowCard(DriverObject());
    // Choosing another card must clear the hidden state left by the first one, or card 1 would be
    // played face down without the person asking for it.
    Touch(1);
    View().BtnConfirmCardSelected();
    EXPECT_EQ(View().CardSelected, HandCard(1).Name());
    EXPECT_FALSE(View().IsHideCard);
}

TEST_F(UIViewTableTest, TheTrucoButtonReadsTheNextStepOfTheLadder) {
    struct Case {
        int value;
        bool answering;
        std::string text;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {1, false, "TRUCO", true},           {1, true, Translate::Six(), true},
        {3, false, Translate::Nine(), true}, {6, true, Translate::Twelve(), true},
        {9, false, "TRUCO", false},          {9, true, "TRUCO", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Everything is switched off first, so that a case does not inherit the answering state of
        // the one before. The answer buttons must then be lit before the truco button, whose text
        // depends on them: at a value of 1 it reads TRUCO on the person's turn and six when
        // answering.
        View().DisableAllBtnPlayer();
        if (c.answering) {
            View().EnableBtnsAnswer();
        }
        match.ValueMatch = c.value;
        View().EnableBtnTruco(match);
        EXPECT_EQ(TextOf("textBtnTruco"), c.text);
        EXPECT_EQ(Interactable("btnTruco"), c.enabled);
        EXPECT_EQ(Object("imgBackTruco").AddImage().color,
                  c.enabled ? BUTTON_ENABLED : BUTTON_DISABLED);
    }
}

TEST_F(UIViewTableTest, OnlyThePartnersBalloonIsMirrored) {
    for (int seat = 0; seat < 4; ++seat) {
        View().ShowBallonPlayer(1, seat, 100);
        // Seat 2 is the partner. A scale of -1 on both axes turns the balloon half round.
        const engine::Vec2 scale = Object("imgSpeechBallon" + std::to_string(seat)).Scale();
        EXPECT_EQ(scale.x, seat == 2 ? -1 : 1) << seat;
        EXPECT_EQ(scale.y, seat == 2 ? -1 : 1) << seat;
        EXPECT_EQ(TextOf("txtSpeechBallon" + std::to_string(seat)), "TRUCO!!!");
    }
    // The second argument is the seat: only the balloon of seat 1 is checked for the new text and
    // the colour of a raise.
    View().UpdateTxtBallon(3, 1, 2);
    EXPECT_EQ(TextOf("txtSpeechBallon1"), Translate::Nine() + "!!!");
    EXPECT_EQ(Object("imgSpeechBallon1").AddImage().color, BALLON_RAISE);
    View().HideBallon();
    for (int seat = 0; seat < 4; ++seat) {
        // Hidden balloons are looked for by existence and not by scale, unlike the panels, which
        // stay in the scene at scale 0.
        EXPECT_FALSE(Exists("Ballon" + std::to_string(seat)));
    }
}

TEST_F(UIViewTableTest, TheStatusLineSaysWhatTheMatchDoesInTheSeatsColour) {
    const auto start = GameClock::LocalNow();
    // Reads the colour anew on each call, so it follows every update of the line.
    const auto colour = [&] { return Object("textInfo").AddText().color; };

    match.Status = Status::Playing;
    match.RoundInPlay().CurrentPlayer = 0;
    View().UpdatePanelStatusGame(match, start);
    EXPECT_EQ(TextOf("textInfo"), Translate::YourTurn()) << "the person's own turn says so";
    EXPECT_EQ(colour(), TEXT_LOCAL);

    match.RoundInPlay().CurrentPlayer = 3;
    View().UpdatePanelStatusGame(match, start);
    EXPECT_EQ(colour(), engine::Color::White());

    match.Status = Status::Answering;
    // Seat 1 plays against the person, hence the red text while it answers.
    match.RoundInPlay().WhoAnswer = 1;
    View().UpdatePanelStatusGame(match, start);
    EXPECT_EQ(TextOf("textInfo"), match.Players[1]->Name + Translate::TeamAnswering());
    EXPECT_EQ(colour(), TEXT_RED);

    match.Status = Status::Paused;
    View().UpdatePanelStatusGame(match, start);
    EXPECT_EQ(TextOf("textInfo"), Translate::Msg10() + "Ana.");

    for (const auto& [blue, red, text, expected] :
         {std::tuple{12, 3, Translate::TeamBlue(), TEXT_BLUE},
          std::tuple{6, 6, Translate::TeamRed(), TEXT_RED}}) {
        match.SetScores(blue, red);
        match.Status = Status::EndGame;
        View().UpdatePanelStatusGame(match, start);
        EXPECT_EQ(TextOf("textInfo"), text + Translate::Msg11());
        EXPECT_EQ(colour(), expected);
    }
    // The number of the match is padded to two digits.
    EXPECT_EQ(TextOf("textMatch"), Translate::Match() + ": 01");
}

// WCAG's relative luminance of a colour, and the contrast of two.
double Luminance(const engine::Color& c) {
    // Undoes the sRGB encoding of one channel: a straight line near black and a power curve above
    // it. Channels must lie between 0 and 1; the weights below add up to 1, so white has luminance
    // 1 and black 0.
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
// The lighter colour always goes on top, so the order of the arguments does not matter. White on
// black gives 1.05 / 0.05 = 21, and two equal colours give 1.
double Contrast(const engine::Color& a, const engine::Color& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// Blends a translucent colour over a backdrop taken as opaque; the backdrop's own alpha is
// ignored. With an alpha of 0.75, a black top over white leaves 0.25 in each channel.
engine::Color Over(const engine::Color& top, const engine::Color& below) {
    const auto mix = [&](float t, float b) { return t * top.a + b * (1 - top.a); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1};
}

// The status line's colours keep 4.5:1 on its plate whatever the felt shows through it, and the
// plate is there only under a text.
TEST_F(UIViewTableTest, TheStatusLineReadsOnItsPlate) {
    const engine::Color plate = Object("imgBackInfo").AddImage().color;
    EXPECT_EQ(plate, STATUS_PLATE);
    // White is the extreme case: the blend rises with each channel of the backdrop, so no other
    // backdrop makes the plate lighter.
    for (const engine::Color& below :
         {engine::Color::White(), engine::Color::Green(), engine::Color{0.16f, 0.54f, 0.29f, 1}}) {
        const engine::Color back = Over(plate, below);
        for (const engine::Color& text :
             {TEXT_LOCAL, TEXT_BLUE, TEXT_RED, engine::Color::White()}) {
            EXPECT_GE(Contrast(text, back), 4.5) << text.r << " " << text.g << " " << text.b;
        }
    }
    const auto start = GameClock::LocalNow();
    match.Status = Status::Playing;
    match.RoundInPlay().CurrentPlayer = 3;
    View().UpdatePanelStatusGame(match, start);
    EXPECT_EQ(Object("imgBackInfo").Scale().x, 1);
    match.Status = Status::Analysing;
    View().UpdatePanelStatusGame(match, start);
    // This stops the test if the line has a text, because a hidden plate is expected only when
    // there is nothing to read on it.
    ASSERT_TRUE(TextOf("textInfo").empty());
    EXPECT_EQ(Object("imgBackInfo").Scale().x, 0);
}

TEST_F(UIViewTableTest, ATrickWonByThePersonTakesTheBlueTeamsColour) {
    match.Status = Status::Playing;
    Round& round = match.RoundInPlay();
    // Plays the first trick to its end. Each turn relies on ReceiveCards to move CurrentPlayer on
    // and finally to finish the round; without that the loop would not end.
    while (round.Status != Status::Finish) {
        const int seat = round.CurrentPlayer;
        Player& player = *match.Players[static_cast<std::size_t>(seat)];
        // A copy, so hiding it below does not turn the card in the player's hand. With the
        // person's card the only one face up, the winner does not depend on what was dealt.
        Card card = player.Hand()[0];
        if (seat != 0) {
            card.Hide();  // a card played face down loses to the person's
        }
        round.ReceiveCards(card, match);
    }
    View().UpdatePanelStatusGame(match, GameClock::LocalNow());
    EXPECT_EQ(TextOf("textInfo"), "Ana" + Translate::Msg08());
    EXPECT_EQ(Object("textInfo").AddText().color, TEXT_BLUE);
    View().UpdateRoundScore(match);
    // Index 0 is the mark of the first trick; the other team's mark for the same trick must stay
    // empty.
    EXPECT_EQ(Object("imgRoundBlue0").AddImage().color, TEAM_BLUE);
    EXPECT_EQ(Object("imgRoundRed0").AddImage().color, MARK_EMPTY);
    View().ShowGetCardsWinnerRound(match);
    // The name of the animation state carries the seat that won, here seat 0.
    EXPECT_EQ(Object("Table").Animator()->CurrentState(), "P0_win");
}

TEST_F(UIViewTableTest, TheWinnerCannotBeShownBeforeTheTrickEnds) {
    // The round made in SetUp has received no card yet, so it has no winner and the call must
    // throw instead of animating one.
    EXPECT_THROW(View().ShowGetCardsWinnerRound(match), GameException);
}

TEST_F(UIViewTableTest, TheSkullMarksAHandThatDecidesTheGame) {
    struct Case {
        int blue, red, value;
        bool shown;
    };
    // The skull needs the value to take both pairs to 12, and neither pair may already be at 11.
    // So 9x10 with 3 shows it (12 and 13), 8x10 with 3 does not (blue stops at 11), and 11x10 with
    // 3 does not although both would pass 12.
    for (const Case c : {Case{9, 10, 3, true}, Case{8, 10, 3, false}, Case{0, 0, 12, true},
                         Case{11, 10, 3, false}, Case{11, 11, 12, false}, Case{10, 10, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.blue << "x" << c.red << " +" << c.value);
        // Clears the mark of the case before, so that a skull seen below was put there by this
        // case's own call.
        View().HideSkullTwelve();
        match.SetScores(c.blue, c.red);
        match.ValueMatch = c.value;
        View().ShowSkullTwelve(match);
        EXPECT_EQ(Object("imgEndByTwelve").Scale().x, c.shown ? 1 : 0);
    }
}

TEST_F(UIViewTableTest, TheHandOfElevenBadgeTakesTheColourOfThePairAtEleven) {
    struct Case {
        int blue, red;
        bool shown;
        engine::Color colour;
    };
    // One pair at 11 gives its colour and both at 11 give gray. At 12x11 the badge stays hidden
    // although red is at 11, because a pair has already reached 12.
    for (const Case c :
         {Case{11, 4, true, TEAM_BLUE}, Case{3, 11, true, TEAM_RED}, Case{11, 11, true, GRAY},
          Case{10, 10, false, GRAY}, Case{12, 11, false, GRAY}}) {
        SCOPED_TRACE(testing::Message() << c.blue << "x" << c.red);
        match.SetScores(c.blue, c.red);
        // Nothing resets the badge between cases, so this one call must also hide it again, as
        // when 10x10 follows 11x11.
        View().ShowHandEleven(match);
        EXPECT_EQ(Object("imgHandEleven").Scale().x, c.shown ? 1 : 0);
        EXPECT_EQ(Object("imgHandEleven").AddImage().color, c.colour);
    }
}

TEST_F(UIViewTableTest, AHiddenCardOnTheTableShowsTheBack) {
    Card card = match.Players[0]->Hand()[0];
    card.Hide();
    View().PutCardOnTable(card, 0);
    EXPECT_EQ(SpriteOf("RoundCardP0"), View().CardBackSprite());
    View().ShowHourglass();
    // Called twice on purpose: the second call must not add another hourglass beside the first.
    View().ShowHourglass();
    EXPECT_EQ(Object("PosHourglass").ChildCount(), 1u);
}

TEST_F(UIViewTableTest, TheEndPanelNamesTheWinnerOrADraw) {
    for (const auto& [blue, red, title, back] :
         {std::tuple{12, 4, Translate::TeamBlue() + Translate::Msg12(), TEAM_BLUE},
          std::tuple{5, 12, Translate::TeamRed() + Translate::Msg12(), TEAM_RED},
          std::tuple{6, 6, Translate::Draw(), engine::Color::Black()}}) {
        match.SetScores(blue, red);
        // The panel is filled again for each result without being closed, so each call has to
        // replace both the title and the back colour of the one before.
        View().ShowPanelEndGame(match);
        EXPECT_EQ(TextOf("textTitleEndGame"), title);
        EXPECT_EQ(Object("imgBackEndGame").AddImage().color, back);
        EXPECT_EQ(Object("PanelEndGame").Scale().x, 1);
    }
}

TEST_F(UIViewTableTest, EveryObjectTheTableNeedsIsInTheScene) {
    // The names come from the view's own list, so a name added there is checked here without a
    // change to the test.
    for (std::string_view name : UIView::TableObjectNames()) {
        EXPECT_TRUE(Exists(name)) << name;
    }
}

}  // namespace
}  // namespace truco

namespace truco {
namespace {

// Has no match prepared by hand, so its tests work with the scene and the driver as they come from
// the shared fixture.
class UIViewTableSceneTest : public TableFixture {};

TEST_F(UIViewTableSceneTest, EveryButtonOfTheTableCallsAnOperationThatExists) {
    screen->StepFrame();
    engine->ForEachObject([&](engine::GameObject& o) {
        // Buttons name their operation as text, so a misspelt name would not fail to compile; it
        // is looked up here instead. Buttons with no operation are passed over.
        if (o.Button() != nullptr && !o.Button()->onClick.empty()) {
            EXPECT_TRUE(engine->Operations().Has(o.Button()->onClick))
                << o.Name() << " calls " << o.Button()->onClick;
        }
    });
    // Animations likewise call these events by name, so each must be registered under exactly this
    // spelling.
    for (const char* event : {"IndicateStartAnimation", "IndicateEndAnimation", "RemoveCards",
                              "IndicateEndOfDistribution", "GiveCards"}) {
        EXPECT_TRUE(engine->AnimationEvents().Has(event)) << event;
    }
}

TEST_F(UIViewTableSceneTest, LeavingAsksFirstAndThenGoesToTheMenuUnpausedRecordingNothing) {
    ASSERT_TRUE(RunUntilStatus(Status::Shuffling, 1));
    // The game is paused before Escape opens the give-up panel, so that leaving has a pause to
    // undo.
    screen->Click("btnPause");
    screen->Press(engine::Key::Escape);
    screen->StepFrame();
    EXPECT_EQ(Object("PanelExit").Scale().x, 1);
    EXPECT_EQ(TextOf("textExitPanel"), Translate::BoxGiveUp());
    // Taken just before the confirming click, so the comparison at the end covers what leaving
    // itself might write to the profile.
    const User before = DataUser::Load();
    screen->Click("btnConfirmExit");
    screen->StepFrame();
    EXPECT_EQ(engine->CurrentScene(), UIView::SCENE_MAIN_MENU);
    // Both would outlast the table if left as the pause set them: the menu would stand still and
    // stay silent.
    EXPECT_EQ(engine->TimeScale(), 1);
    EXPECT_FALSE(SfxController::instance->MuteSfx());
    EXPECT_EQ(DataUser::Load(), before);
}

}  // namespace
}  // namespace truco
