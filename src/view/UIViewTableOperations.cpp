// The names under which the table's buttons call the view, and the objects the table needs.
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "view/UIView.h"

namespace truco {

void UIView::RegisterWithObject(std::string name, void (UIView::*operation)(engine::GameObject*)) {
    _operations.push_back(name);
    GetEngine().Operations().Register(
        std::move(name),
        [this, operation](engine::GameObject& sender, engine::GameObject* argument) {
            (this->*operation)(argument != nullptr ? argument : &sender);
        });
}

void UIView::RegisterTableOperations() {
    RegisterWithObject("ClickCard", &UIView::ClickCard);
    RegisterWithObject("BtnHideShowCard", &UIView::BtnHideShowCard);
    RegisterWithObject("BtnTruco", &UIView::BtnTruco);
    RegisterWithObject("BtnAnswerYes", &UIView::BtnAnswerYes);
    RegisterWithObject("BtnAnswerNo", &UIView::BtnAnswerNo);
    RegisterWithObject("BtnPlayHandEleven", &UIView::BtnPlayHandEleven);
    RegisterWithObject("BtnRunHandEleven", &UIView::BtnRunHandEleven);
    RegisterWithObject("BtnConfirmGetOutInGame", &UIView::BtnConfirmGetOutInGame);
    RegisterWithObject("BtnOkPanelEndGame", &UIView::BtnOkPanelEndGame);
    RegisterWithObject("BtnRestartSingleGame", &UIView::BtnRestartSingleGame);
    Register("BtnConfirmCardSelected", &UIView::BtnConfirmCardSelected);
    Register("BtnSfxMult", &UIView::BtnSfxMult);
    Register("BtnShowExitPanel", &UIView::BtnShowExitPanel);
    Register("BtnHideExitPanel", &UIView::BtnHideExitPanel);
    Register("BtnShowPanelRules", &UIView::BtnShowPanelRules);
    Register("BtnHidePanelRules", &UIView::BtnHidePanelRules);
    Register("BtnShowTrumpCards", &UIView::BtnShowTrumpCards);
    Register("BtnHideTrumpCards", &UIView::BtnHideTrumpCards);
    Register("BtnShowPanelMatchLog", &UIView::BtnShowPanelMatchLog);
    Register("BtnHidePanelMatchLog", &UIView::BtnHidePanelMatchLog);
}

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
