#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.h"
#include "engine/Vec2.h"
#include "model/Card.h"
#include "model/GameClock.h"
#include "model/Suit.h"
#include "profile/CustomDeck.h"
#include "view/Screen.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace truco {

class Adverts;
class TableDriver;
class Truco;
class User;

// The table of both the single-player and the multiplayer match: the seats and their avatars,
// the person's hand and the call buttons, the deal, the trick, the balloons, the score and the
// panels around them. The match drivers fill it through the facade's operations; its buttons
// hand the person's choices to the driver through the hand-over state of the facade.
//
// One class over several files: TableScreenTexts.cpp (filling, fixed texts), TableScreenSeats.cpp
// (seats, hand, calls, balloons, leaving), TableScreenDeal.cpp (shuffle, cut, deal and the
// trick), TableScreenStatus.cpp (status line, scores, panels, adverts) and
// TableScreenOperations.cpp (its operations and the objects it needs).
class TableScreen final : public Screen {
  public:
    using Screen::Screen;

    bool Shows(int scene) const override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;

    // The avatars of the three computer players, chosen when the single-player table fills.
    const std::vector<int>& Bots() const { return _bots; }

    // The panels that take the keys while open: Enter presses confirm, Escape presses close,
    // the arrows up and down press up and down where the panel has them (it scrolls), and no
    // other key reaches the table behind them.
    struct KeyPanel {
        std::string_view panel;
        std::string_view confirm;
        std::string_view close;
        std::string_view up;
        std::string_view down;
    };
    static constexpr KeyPanel KEY_PANELS[] = {
        {"PanelExit", "btnConfirmExit", "btnCancelExit", {}, {}},
        {"PanelHowToPlay", "btnHideRules", "btnHideRules", "btnRulesUp", "btnRulesDown"},
        {"PanelMatchLog", "btnHideMatchLog", "btnHideMatchLog", {}, {}},
        {"TrumpCards", "btnHideTrumps", "btnHideTrumps", {}, {}},
        {"Scoreboard", "btnOkScoreboard", "btnCloseScoreboard", {}, {}},
    };
    // The panel of KEY_PANELS open now, if any.
    static const KeyPanel* OpenKeyPanel(const engine::Engine& engine);

    // Every object name the table looks up in scene 1, so that tests can check the scene file.
    static std::vector<std::string_view> TableObjectNames();
    static std::string AdjustNumber(int n);
    // "Decks/<deck>/<Suit> <order>": the face of a card in the deck in use.
    std::string CardFaceSprite(const Card& card) const;
    std::string CardFaceSprite(Suit suit, int valueOfOrder) const;
    std::string CardBackSprite() const;
    static int TrumpOrder(const Truco& game);

    // Filling the single-player table when its scene starts: the person's avatar, deck and
    // balances, and the controls at rest.
    void UpdateSingleTable();

    // Seats and avatars.
    void ShowNamesPlayers(const Truco& game);
    void UpdateAvatarBots();
    void UpdateCharactesImgLog();
    void UpdateAvatarUser();
    void UpdateCurrentDeck();
    // The deck whose pictures the table shows (an online match shows the room's).
    void SetCurrentDeck(const CustomDeck& deck) { _currentDeck = deck; }
    void UpdateCoinsGems(const User& user);

    // The hand, choosing and confirming a card.
    void ShowHandPlayer(const Truco& game);
    void ClickCard(engine::GameObject* obj);
    void BtnHideShowCard(engine::GameObject* obj);
    void BtnConfirmCardSelected();
    void ClearImageCardSelected();

    // Calls and answers.
    void DisableBtnTruco();
    void DisableBtnsAnswer();
    void EnableBtnsAnswer();
    void DisableAllBtnPlayer();
    void EnableBtnTruco(const Truco& game);
    void BtnTruco(engine::GameObject* obj);
    void BtnAnswerYes(engine::GameObject* obj);
    void BtnAnswerNo(engine::GameObject* obj);

    // Hand of eleven.
    void ShowPanelPartnerCards(const Truco& game);
    void HidePanelPartnerCards();
    void BtnPlayHandEleven(engine::GameObject* obj);
    void BtnRunHandEleven(engine::GameObject* obj);

    // Speech balloons.
    void ShowBallonPlayer(int valueMatch, int whoPlay, int numMsg);
    void UpdateTxtBallon(int valueMatch, int who, int numMsg);
    void HideBallon();
    bool HasBallon(int seat) const;

    // Sound button, leaving and the rules panel.
    void BtnSfxMult();
    void BtnShowExitPanel();
    void BtnHideExitPanel();
    void BtnConfirmGetOutInGame(engine::GameObject* obj);
    void BtnShowPanelRules();
    void BtnHidePanelRules();
    // The rules scroll by a few lines a press, as by the wheel.
    void BtnScrollRulesUp();
    void BtnScrollRulesDown();

    // Dealing and the trick.
    void ShowShuffing(const Truco& game);
    void ShowCutting(const Truco& game);
    void ShowDistrubuting(const Truco& game);
    void HideDistribution(const Truco& game);
    void ShowTurnCard();
    void HideTurnCard();
    void PutCardOnTable(const Card& card, int id);
    void RemoveAllCardsOnTable();
    void ShowGetCardsWinnerRound(Truco& game);
    void HideGetCardsWinnerRound();
    void ShowWhoMustPlay(const Truco& game);
    void HideWhoMustPlay();
    void ShowHourglass();
    void HideHourglass();
    void ShowWinEffect();
    void HideWinEffect();
    void ShowAnimTransmitSend();
    void ShowAnimTransmitReceive();
    void HideAnimTransmit();

    // Status line, scores and badges.
    void ChangeColorTextInfo(int who);
    void UpdatePanelStatusGame(Truco& game, GameClock::TimePoint startTime);
    void UpdateValueHand(const Truco& game);
    void UpdateTimer(int valueTimer, int timeStart);
    void HideTimer();
    void UpdateScoreTeams(const Truco& game);
    void ClearScoreTeams();
    void ClearRoundScore();
    void UpdateRoundScore(Truco& game);
    void IndicateWhoWonTheHand(Truco& game);
    void IndicateWhoWonTheHand(int who);
    void ClearWhoWonTheHand();
    // The end of a hand as both tables show it: the seats go quiet and the winning pair, if any,
    // is marked on the value of the hand and the score.
    void ShowHandOver(const Truco& game, int winningPair);
    void ShowHandEleven(const Truco& game);
    void HideHandEleven();
    void ShowSkullTwelve(const Truco& game);
    void HideSkullTwelve();

    // Trumps panel.
    void UpdatePanelTrumpCards(const Truco& game);
    void BtnShowTrumpCards();
    void ShowPanelTrumpCards();
    void BtnHideTrumpCards();
    void HidePanelTrumpCards();
    void DisablePanelTrumpCards();

    // End of the match, pause, match log, failures.
    void ShowPanelEndGame(const Truco& game);
    void BtnOkPanelEndGame(engine::GameObject* obj);
    void BtnRestartSingleGame(engine::GameObject* obj);
    void ShowPanelPause();
    void HidePanelPause();
    void BtnShowPanelMatchLog();
    void BtnHidePanelMatchLog();
    void DisableBtnShowMatchLog(const Truco& game);
    void DestroyCardsLog();
    void UpdatePanelMatchLog(const Truco& game);
    void ShowPanelException(const std::string& message);
    void HidePanelException();

    // Announcements of trophies and medals.
    void ShowAnimEarnTropheu(int numWins);
    void HideAnimEarnTropheu();
    void ShowAnimEarnMedal(int beforeTotalMedals, int afterTotalMedals);
    void HideAnimEarnMedal();

    // Advertising on the table.
    void ShowCommonAd(const Truco& game);
    void EnableBtnReward();
    void DisableBtnReward();

  private:
    void UpdateTableTexts(bool singlePlayer);
    void UpdateStatusLine(Truco& game, GameClock::TimePoint startTime);
    // Plays an animator state unless it is the one already set.
    static void PlayOnce(engine::GameObject& object, const std::string& state);
    void UpdateSfxButton();
    // The match of the driver carried by obj, or nullptr outside the tables or before a match.
    Truco* GameOf(engine::GameObject* obj) const;
    TableDriver* DriverOf(engine::GameObject* obj) const;
    int SeatOf(const Truco& game, int position) const;
    void SetImage(std::string_view name, std::string sprite, engine::Color color);
    void SetButton(std::string_view button, std::string_view background, bool enabled);
    static engine::Vec2 RowPosition(std::size_t index, std::size_t count, float spacing);
    // The advertising of the loaded scene, or nullptr when it has none.
    Adverts* AdvertsOfScene() const;

    std::vector<int> _bots;
    CustomDeck _currentDeck{0, "Cards0", "Black"};
};

}  // namespace truco
