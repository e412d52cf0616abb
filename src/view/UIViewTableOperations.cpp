// The names under which the table's buttons call the view, and the objects the table needs.
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "view/ScreenOperations.h"
#include "view/UIView.h"

namespace truco {

// Each string is the name a scene file uses for the call, and the member pointer beside it is the
// method that runs. The two are tied together only here: a method can be renamed freely while its
// string stays the same, but changing a string cuts off the buttons that still use the old one.
// _operations exists only from Start to OnDestroy, so this must run in between; OnDestroy then
// removes these entries together with those of the shell and the other screens.
void UIView::RegisterTableOperations() {
    // The entries added with AddWithObject take the game object named as the call's argument in
    // the scene, as BtnHidePanel does in the shell. Moving a handler between the two kinds means
    // changing its parameters as well as the scene's call.
    _operations->AddWithObject("ClickCard", *this, &UIView::ClickCard);
    _operations->AddWithObject("BtnHideShowCard", *this, &UIView::BtnHideShowCard);
    _operations->AddWithObject("BtnTruco", *this, &UIView::BtnTruco);
    _operations->AddWithObject("BtnAnswerYes", *this, &UIView::BtnAnswerYes);
    _operations->AddWithObject("BtnAnswerNo", *this, &UIView::BtnAnswerNo);
    _operations->AddWithObject("BtnPlayHandEleven", *this, &UIView::BtnPlayHandEleven);
    _operations->AddWithObject("BtnRunHandEleven", *this, &UIView::BtnRunHandEleven);
    _operations->AddWithObject("BtnConfirmGetOutInGame", *this, &UIView::BtnConfirmGetOutInGame);
    _operations->AddWithObject("BtnOkPanelEndGame", *this, &UIView::BtnOkPanelEndGame);
    _operations->AddWithObject("BtnRestartSingleGame", *this, &UIView::BtnRestartSingleGame);
    // From here on the handlers take no argument, so the scene gives only the name. Showing and
    // hiding are separate operations, not one toggle, so a panel that opens and closes this way
    // needs both entries.
    _operations->Add("BtnConfirmCardSelected", *this, &UIView::BtnConfirmCardSelected);
    _operations->Add("BtnSfxMult", *this, &UIView::BtnSfxMult);
    _operations->Add("BtnShowExitPanel", *this, &UIView::BtnShowExitPanel);
    _operations->Add("BtnHideExitPanel", *this, &UIView::BtnHideExitPanel);
    _operations->Add("BtnShowPanelRules", *this, &UIView::BtnShowPanelRules);
    _operations->Add("BtnHidePanelRules", *this, &UIView::BtnHidePanelRules);
    _operations->Add("BtnShowTrumpCards", *this, &UIView::BtnShowTrumpCards);
    _operations->Add("BtnHideTrumpCards", *this, &UIView::BtnHideTrumpCards);
    _operations->Add("BtnShowPanelMatchLog", *this, &UIView::BtnShowPanelMatchLog);
    _operations->Add("BtnHidePanelMatchLog", *this, &UIView::BtnHidePanelMatchLog);
}

// The views point at string literals, so the list stays valid after the call and needs neither a
// loaded scene nor any state of the view. Names have to match the scene's objects letter for
// letter, odd spellings included. Seats are numbered 0 to 3, so each of the eight seat groups at
// the end has four entries, 32 in all; the round markers run from 0 to 2 for each of the two
// colours, six in all. A new object of a seat group needs all four of its names here.
std::vector<std::string_view> UIView::TableObjectNames() {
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
