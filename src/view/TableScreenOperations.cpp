// The names under which the table's buttons call the view, and the objects the table needs.
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "view/ScreenOperations.h"
#include "view/UIView.h"

namespace truco {

// Ties each operation name to a method of this same screen object. The name is the text a button
// uses to reach the method, so renaming a method here is harmless, while changing the text also
// means changing the buttons that use it. Here each text equals its method's name, which makes a
// handler easy to find from a button.
void TableScreen::RegisterOperations(ScreenOperations& operations) {
    // This first group receives the object that comes with the press. GameOf and DriverOf take
    // such an object to reach the match or its driver, which is why answers, calls and leaving are
    // registered this way. A handler moved to the plain form would lose that argument.
    operations.AddWithObject("ClickCard", *this, &TableScreen::ClickCard);
    operations.AddWithObject("BtnHideShowCard", *this, &TableScreen::BtnHideShowCard);
    operations.AddWithObject("BtnTruco", *this, &TableScreen::BtnTruco);
    operations.AddWithObject("BtnAnswerYes", *this, &TableScreen::BtnAnswerYes);
    operations.AddWithObject("BtnAnswerNo", *this, &TableScreen::BtnAnswerNo);
    operations.AddWithObject("BtnPlayHandEleven", *this, &TableScreen::BtnPlayHandEleven);
    operations.AddWithObject("BtnRunHandEleven", *this, &TableScreen::BtnRunHandEleven);
    operations.AddWithObject("BtnConfirmGetOutInGame", *this, &TableScreen::BtnConfirmGetOutInGame);
    operations.AddWithObject("BtnOkPanelEndGame", *this, &TableScreen::BtnOkPanelEndGame);
    operations.AddWithObject("BtnRestartSingleGame", *this, &TableScreen::BtnRestartSingleGame);
    // These handlers take no argument, so they can work only from the screen's own state and the
    // scene.
    operations.Add("BtnConfirmCardSelected", *this, &TableScreen::BtnConfirmCardSelected);
    operations.Add("BtnSfxMult", *this, &TableScreen::BtnSfxMult);
    // The exit, rules, trumps and match log panels each register an operation to show and one to
    // hide. Keep both halves of a pair, or the panel's button for the missing half has nothing to
    // call.
    operations.Add("BtnShowExitPanel", *this, &TableScreen::BtnShowExitPanel);
    operations.Add("BtnHideExitPanel", *this, &TableScreen::BtnHideExitPanel);
    operations.Add("BtnShowPanelRules", *this, &TableScreen::BtnShowPanelRules);
    operations.Add("BtnHidePanelRules", *this, &TableScreen::BtnHidePanelRules);
    operations.Add("BtnScrollRulesUp", *this, &TableScreen::BtnScrollRulesUp);
    operations.Add("BtnScrollRulesDown", *this, &TableScreen::BtnScrollRulesDown);
    operations.Add("BtnShowTrumpCards", *this, &TableScreen::BtnShowTrumpCards);
    operations.Add("BtnHideTrumpCards", *this, &TableScreen::BtnHideTrumpCards);
    operations.Add("BtnShowPanelMatchLog", *this, &TableScreen::BtnShowPanelMatchLog);
    operations.Add("BtnHidePanelMatchLog", *this, &TableScreen::BtnHidePanelMatchLog);
}

// Static, so the list can be had without building a screen. Its views point at string literals,
// which last as long as the program, so the result may be kept.
std::vector<std::string_view> TableScreen::TableObjectNames() {
    // Add a name here whenever table code starts to look up another fixed object. Names per seat
    // are written out in full although the code joins them from parts: "RoundCardP" and seat 2
    // make "RoundCardP2", so searching for the full name may not lead to its use. The "hourglass"
    // and "winEffect" objects are absent because they are created during play; their parents
    // PosHourglass and PosWinEffect are listed.
    return {
        "GameController",
        "AdsController",
        "PanelHand",
        "imgCardSelected",
        "imgBtnHideOrShowCard",
        "btnHideOrShowCard",
        "btnConfirmPlayed",
        "btnTruco",
        "textBtnTruco",
        "imgBackTruco",
        "btnAgree",
        "imgBackAgree",
        "btnDisagree",
        "imgBackDisagree",
        "PartnerCards",
        "PanelPartnerCards",
        "btnPlayHandEleven",
        "btnRunHandEleven",
        "imgBtnSfx",
        "btnPause",
        "btnRestart",
        "PanelExit",
        "textExitPanel",
        "PanelHowToPlay",
        "ScrollRules",
        "Table",
        "imgCardAux01",
        "imgCardAux02",
        "imgPileCard",
        "imgTurnCard",
        "PosHourglass",
        "PosWinEffect",
        "imgP0SendReceive",
        "textMatch",
        "textRound",
        "textModeStatus",
        "textInfo",
        "txtValueOfHand",
        "imgBackValueOfHand",
        "textScoreTeams",
        "imgHandEleven",
        "imgEndByTwelve",
        "TrumpCards",
        "imgZap",
        "imgEscopeta",
        "imgEspadilha",
        "imgPicaFumo",
        "btnSeeTrumps",
        "PanelEndGame",
        "textTitleEndGame",
        "imgBackEndGame",
        "Scoreboard",
        "PanelPause",
        "PanelMatchLog",
        "txtTitleMatchLog",
        "btnShowScoreboard",
        "imgBackException",
        "textException",
        "PanelTimer",
        "textTimer",
        "imgTimer",
        "btnReward",
        "imgBtnReward",
        "textGem",
        "textBlueCoin",
        "textGoldCoin",
        "PanelTropheu",
        "imgTropheu",
        "textTitleTropheu",
        "textSubTitleTropheu",
        "PanelMedals",
        "imgMedals",
        // One of each per seat.
        "textP0",
        "textP1",
        "textP2",
        "textP3",
        "textLogP0",
        "textLogP1",
        "textLogP2",
        "textLogP3",
        "imgCharacterP0",
        "imgCharacterP1",
        "imgCharacterP2",
        "imgCharacterP3",
        "imgLogP0",
        "imgLogP1",
        "imgLogP2",
        "imgLogP3",
        "PosBallonP0",
        "PosBallonP1",
        "PosBallonP2",
        "PosBallonP3",
        "RoundCardP0",
        "RoundCardP1",
        "RoundCardP2",
        "RoundCardP3",
        "imgP0",
        "imgP1",
        "imgP2",
        "imgP3",
        "PanelHandP0",
        "PanelHandP1",
        "PanelHandP2",
        "PanelHandP3",
        "imgRoundBlue0",
        "imgRoundBlue1",
        "imgRoundBlue2",
        "imgRoundRed0",
        "imgRoundRed1",
        "imgRoundRed2",
    };
}

}  // namespace truco
