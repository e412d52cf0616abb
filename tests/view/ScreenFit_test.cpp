#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "art/ArtLibrary.h"
#include "controller/TableFixture.h"
#include "engine/Animator.h"
#include "model/Speech.h"
#include "text/Translate.h"
#include "view/ScreenFit.h"
#include "view/UIViewTestKit.h"
#include "view/UIViewTexts.h"

namespace {

using fit::ScreenFit;
using truco::Translate;
using truco::UIView;

const char* const LANGUAGES[] = {"en", "pt", "es", "fr", "it", "de"};

engine::FreeTypeFont& Font() {
    static engine::FreeTypeFont font;
    return font;
}

// One line per fault, with the screens it was seen on (the first few of them).
std::string Report(const std::vector<std::string>& faults) {
    std::vector<std::pair<std::string, std::vector<std::string>>> seen;
    for (const auto& line : faults) {
        const std::size_t bar = line.find(" | ");
        const std::string where = line.substr(0, bar);
        const std::string what = bar == std::string::npos ? line : line.substr(bar + 3);
        auto it =
            std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == what; });
        if (it == seen.end()) {
            seen.push_back({what, {}});
            it = seen.end() - 1;
        }
        it->second.push_back(where);
    }
    std::string all;
    for (const auto& [what, wheres] : seen) {
        all += what + "\n    on " + wheres.front();
        for (std::size_t i = 1; i < wheres.size() && i < 4; ++i) {
            all += ", " + wheres[i];
        }
        if (wheres.size() > 4) {
            all += " and " + std::to_string(wheres.size() - 4) + " more";
        }
        all += "\n";
    }
    return all;
}

std::string LanguageName(const ::testing::TestParamInfo<int>& language) {
    return LANGUAGES[language.param];
}

// What every screen keeps apart besides its texts.
ScreenFit::Rules MenuRules() {
    return {};
}

// The table's own: a balloon lies only on the felt, the cut and shuffled cards stay off the
// status line, and the marks of a trump sit on their cards by design.
ScreenFit::Rules TableRules() {
    ScreenFit::Rules rules;
    rules.allowed = {
        {"CardTrumpMark", "*"},
    };
    for (const char* covered : {"imgRound*", "textP?", "imgP?", "imgCharacterP?", "imgPartnerTag",
                                "imgScore*", "imgBackValueOfHand", "imgBackInfo", "textInfo",
                                "btn*", "PanelHand", "imgTopBar", "Ballon?"}) {
        rules.apart.push_back({"Ballon?", covered});
    }
    for (const char* covered : {"imgBackInfo", "textInfo", "textP?", "imgP?", "imgPartnerTag"}) {
        rules.apart.push_back({"imgCardAux0?", covered});
    }
    return rules;
}

// Every scene but the single-player table, in one language, as it stands once filled.
class MenusFit : public shelltest::ShellTest, public ::testing::WithParamInterface<int> {};

TEST_P(MenusFit, EveryTextFitsAndNothingLiesOnAnother) {
    const int language = GetParam();
    auto& game = Start();
    game.View().SetLanguage(language);
    ScreenFit fit(Font());
    std::vector<std::string> faults;
    // The multiplayer table as it stands before its room is dealt.
    for (int scene : {0, 2, 3, 4, 5, 6, 7, 8, 9}) {
        game.Load(scene);
        game.screen.Advance(0.5, 0.1);
        const std::string where =
            "scene " + std::to_string(scene) + " (" + LANGUAGES[language] + ")";
        for (auto& line : fit.Check(game.engine, MenuRules(), where)) {
            faults.push_back(std::move(line));
        }
    }
    EXPECT_TRUE(faults.empty()) << "rectangles in pixels, y down:\n" << Report(faults);
}

INSTANTIATE_TEST_SUITE_P(Languages, MenusFit, ::testing::Range(0, Translate::LANGUAGE_COUNT),
                         LanguageName);

// The single-player table in one language, in each state that shows texts. The table is set
// through the view's operations on a match of the test's own, and no frame is stepped while
// it is looked at, so the driver moves nothing meanwhile.
class TableFit : public truco::TableFixture, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        TableFixture::SetUp();
        Translate::SetLanguageProvider(&UIView::LanguageOfInstance);
        if (ShotsFolder() != nullptr) {
            engine->Sprites().SetGenerator(
                [](std::string_view path) { return truco::art::ArtLibrary::Generate(path); });
        }
        _language = GetParam();
        View().SetLanguage(_language);
        engine->LoadScene(UIView::SCENE_GAME_SINGLE);
        screen->StepFrame();

        // Names as long as the game gives them: the person's number and the bots' names.
        match.CreatePlayers("id8857873", {1, 2, 3});
        match.ShufflingCards();
        match.CuttingCards();
        match.DistributeCards();
        match.CreateRound();
        match.Status = truco::Status::Playing;
        match.RoundInPlay().CurrentPlayer = 0;
        View().ShowNamesPlayers(match);
        View().ShowHandPlayer(match);
        View().UpdatePanelTrumpCards(match);
        View().UpdateScoreTeams(match);
        View().UpdatePanelStatusGame(match, truco::GameClock::LocalNow());
        View().ShowWhoMustPlay(match);
    }
    void TearDown() override {
        Translate::SetVariantPicker({});
        Translate::SetLanguageProvider({});
        TableFixture::TearDown();
    }

    void Look(const std::string& state) {
        const std::string where = std::string("table (") + LANGUAGES[_language] + ") " + state;
        if (const char* shots = ShotsFolder()) {
            std::string file = std::string(LANGUAGES[_language]) + "-" + state + ".png";
            std::replace(file.begin(), file.end(), ' ', '-');
            std::erase(file, '\'');
            screen->SavePng(std::filesystem::path(shots) / file);
        }
        for (auto& line : fit.Check(*engine, TableRules(), where)) {
            faults.push_back(std::move(line));
        }
    }
    // TRUCO_FIT_SHOTS=<folder> draws the table with its pictures and keeps a picture of every
    // state looked at, for people to look at.
    static const char* ShotsFolder() {
        const char* shots = std::getenv("TRUCO_FIT_SHOTS");
        return shots != nullptr && *shots != '\0' ? shots : nullptr;
    }
    // Picks the widest of the random answers of a kind in the current language.
    static std::function<int(int)> LongestAnswer(int message) {
        const auto answer = [message] {
            return message == truco::Speech::RUN ? Translate::DisagreeChallenge()
                                                 : Translate::AgreeChallenge();
        };
        int widest = 0;
        float width = 0;
        for (int variant = 0; variant < 4; ++variant) {
            Translate::SetVariantPicker([variant](int count) { return variant % count; });
            if (const float w = Font().Measure(answer(), 22, true); w > width) {
                width = w;
                widest = variant;
            }
        }
        return [widest](int count) { return widest % count; };
    }
    // A panel shown, looked at, and hidden again; the picture behind its contents hides the
    // table.
    void LookAtPanel(const std::string& panel, const std::string& picture,
                     const std::string& state) {
        Object(panel).SetScale(1);
        Look(state);
        if (!ScreenFit::Opaque(Object(picture))) {
            faults.push_back(std::string(LANGUAGES[_language]) + " | the table shows through " +
                             picture);
        }
        Object(panel).SetScale(0);
    }

    truco::Truco match;
    ScreenFit fit{Font()};
    std::vector<std::string> faults;
    int _language = 0;
};

TEST_P(TableFit, EveryStateOfTheTableFits) {
    Look("at the person's turn");
    // What the status lines say in every state of a match, with the longest names.
    match.RoundInPlay().WhoAnswer = 1;
    for (int state = 0; state <= static_cast<int>(truco::Status::Answering); ++state) {
        match.Status = static_cast<truco::Status>(state);
        View().UpdatePanelStatusGame(match, truco::GameClock::LocalNow());
        Look("in the state " + Translate::StatusText(state));
    }
    match.Status = truco::Status::Playing;
    View().UpdatePanelStatusGame(match, truco::GameClock::LocalNow());

    // Every seat speaks at once, with the answer buttons and their keys lit: a call, a raise
    // and the longest of the random answers.
    View().EnableBtnsAnswer();
    View().EnableBtnTruco(match);
    for (const auto& [message, name] :
         {std::pair{truco::Speech::CALL, "a call"}, std::pair{truco::Speech::RAISE, "a raise"},
          std::pair{truco::Speech::ACCEPT, "an acceptance"},
          std::pair{truco::Speech::RUN, "a refusal"}}) {
        Translate::SetVariantPicker(LongestAnswer(message));
        for (int seat = 0; seat < 4; ++seat) {
            View().ShowBallonPlayer(9, seat, message);
        }
        Look(std::string("with balloons of ") + name);
    }
    View().HideBallon();
    View().DisableAllBtnPlayer();

    View().ShowPanelPartnerCards(match);
    Look("at the hand of eleven");
    View().HidePanelPartnerCards();

    LookAtPanel("TrumpCards", "TrumpCards", "with the trumps");
    LookAtPanel("PanelMatchLog", "PanelMatchLog", "with the log");
    ASSERT_TRUE(engine->Click("btnExitGame"));
    Look("with the give-up panel");
    EXPECT_TRUE(ScreenFit::Opaque(Object("PanelExit"))) << "the table shows through";
    ASSERT_TRUE(engine->Click("btnCancelExit"));
    LookAtPanel("Scoreboard", "Scoreboard", "with the scoreboard");
    match.SetScores(12, 7);
    View().ShowPanelEndGame(match);
    LookAtPanel("PanelEndGame", "imgBackEndGame", "with the end panel");
    LookAtPanel("PanelPause", "imgPanelPause", "paused");

    EXPECT_TRUE(engine->Click("btnRules"));
    Look("with the rules");
    for (int notch = 0; notch < 100; ++notch) {
        engine->Scroll(Object("txtHowToPlay"), 1);
    }
    Look("with the rules at their end");
    EXPECT_TRUE(engine->Click("btnHideRules"));
    EXPECT_TRUE(faults.empty()) << "rectangles in pixels, y down:\n" << Report(faults);
}

// The rules are set large enough to read and scroll to their last line, by the arrow buttons
// and the arrow keys as by the wheel; their text is drawn inside the view only.
TEST_P(TableFit, TheRulesReadInFull) {
    ASSERT_TRUE(engine->Click("btnRules"));
    engine::GameObject& view = Object("ScrollRules");
    engine::GameObject& rules = Object("txtHowToPlay");
    engine->BuildFrame();
    EXPECT_GE(rules.AddText().size, 18) << "a size a player reads without effort";
    EXPECT_GT(rules.WorldRect().h, 2 * view.WorldRect().h) << "the rules are longer than it";
    const auto top = [&] {
        engine->BuildFrame();
        return rules.WorldRect().y + rules.WorldRect().h;
    };
    const auto viewTop = view.WorldRect().y + view.WorldRect().h;
    EXPECT_NEAR(top(), viewTop, 1) << "the rules open at their beginning";

    screen->Press(engine::Key::Down);
    screen->StepFrame();
    EXPECT_GT(top(), viewTop + 1) << "the arrow key scrolls the rules";
    ASSERT_TRUE(engine->Click("btnRulesUp"));
    EXPECT_NEAR(top(), viewTop, 1) << "the up button scrolls them back";
    for (int press = 0; press < 60; ++press) {
        engine->Click("btnRulesDown");
    }
    EXPECT_NEAR(rules.WorldRect().y, view.WorldRect().y, 1)
        << "their last line comes to the bottom of the view and no further";

    // Every line drawn is clipped to the view, so none shows outside the panel.
    for (const engine::DrawCommand& c : engine->BuildFrame()) {
        if (c.source == &rules) {
            EXPECT_TRUE(c.clipped);
            EXPECT_EQ(c.clip, engine->Canvas().ToScreen(view.WorldRect()));
        }
    }
    ASSERT_TRUE(engine->Click("btnHideRules"));
    EXPECT_FALSE(Shown("PanelHowToPlay"));
    ASSERT_TRUE(engine->Click("btnRules"));
    EXPECT_NEAR(top(), viewTop, 1) << "opened again, the rules start at their beginning";
}

// Every label of the table is the catalog's in the chosen language, the captions of the hand's
// value and the round marks and the buttons of the pause and the reward video among them.
TEST_P(TableFit, EveryLabelSpeaksTheChosenLanguage) {
    std::vector<truco::screen_texts::SceneText> labels(truco::screen_texts::BOTH_TABLES.begin(),
                                                       truco::screen_texts::BOTH_TABLES.end());
    labels.insert(labels.end(), truco::screen_texts::SINGLE_TABLE.begin(),
                  truco::screen_texts::SINGLE_TABLE.end());
    for (const char* wanted :
         {"txtBtnResume", "txtHandValue", "txtRoundsWon", "txtBtnReward", "txtBtnSeeTrumps",
          "textBtnConfirm", "txtBtnMatchLog", "txtBtnRestart", "txtBtnMenuEndGame"}) {
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const auto& label) { return label.Object == wanted; }))
            << wanted << " is filled from the catalog";
    }
    for (const auto& label : labels) {
        EXPECT_EQ(TextOf(label.Object), label.Text()) << label.Object;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TableFit, ::testing::Range(0, Translate::LANGUAGE_COUNT),
                         LanguageName);

// The cards that the shuffler and the cutter hold, at every moment of the show, at every seat.
class TableShowFit : public TableFit {};

TEST_P(TableShowFit, TheShuffleAndTheCutStayOffTheStatusLine) {
    engine::GameObject& table = Object("Table");
    for (int seat = 0; seat < 4; ++seat) {
        for (const std::string show : {"_shuffle", "_cut"}) {
            const std::string state = "P" + std::to_string(seat) + show;
            Object("imgCardAux01").AddImage().color = engine::Color::White();
            Object("imgCardAux02").AddImage().color = engine::Color::White();
            ASSERT_TRUE(table.Animator()->Play(state)) << state;
            for (int step = 0; step <= 10; ++step) {
                table.Animator()->Advance(step == 0 ? 0.0f : 0.1f, table, *engine);
                Look(state + " at " + std::to_string(step / 10.0).substr(0, 3) + " s");
            }
        }
    }
    table.Animator()->Play("AnimationTable");
    EXPECT_TRUE(faults.empty()) << "rectangles in pixels, y down:\n" << Report(faults);
}

INSTANTIATE_TEST_SUITE_P(English, TableShowFit, ::testing::Values(Translate::ENGLISH),
                         LanguageName);

}  // namespace
