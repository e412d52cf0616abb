#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Vec2.h"
#include "model/Card.h"
#include "model/GameClock.h"
#include "model/Suit.h"
#include "profile/CustomDeck.h"
#include "view/UIViewServices.h"

namespace engine {
class GameObject;
}

namespace truco {

class Adverts;
class ConfigurationScreen;
class MainMenuScreen;
class Screen;
class ScreenOperations;
class TableDriver;
class Truco;
class User;

// The presentation single instance and the facade of the screens: it owns one object of each
// screen class (MainMenuScreen, ConfigurationScreen, the table, ...), fills the screen of every
// scene that loads, and keeps what the screens share: the scene, the settings, the services of
// the device. The operations the scene files name are registered by the screens; the drivers
// call the screens through the operations of this class. The object that carries it in the
// first scene becomes the instance and survives every later scene load; copies brought by later
// scenes remove themselves. README.md beside this file says how a screen is added.
//
// The shell is UIViewShell.cpp and UIViewScreens.cpp; the table's operations live in
// UIViewTable*.cpp.
class UIView : public engine::Behaviour {
  public:
    // ===== Shell: constants, life and scenes =====================================================
    static constexpr int PRIVATEROOMCOST = 3;
    static constexpr int PUBLICROOMCOST = 1;
    // A full-screen advertisement is shown at hands whose number is a multiple of this.
    static constexpr int FREQADS = 2;
    // The exclusive upper bound of bot avatar numbers: bots use avatars 1 to 13.
    static constexpr int NUMBEROFBOTS = 14;
    static constexpr int SCENE_COUNT = 10;
    static constexpr int SCENE_MAIN_MENU = 0;
    static constexpr int SCENE_GAME_SINGLE = 1;
    static constexpr int SCENE_STATISTICS = 2;
    static constexpr int SCENE_STORE = 3;
    static constexpr int SCENE_CONFIGURATION = 4;
    static constexpr int SCENE_LOBBY = 5;
    static constexpr int SCENE_GAME_MULT = 6;
    static constexpr int SCENE_LOGIN = 7;
    static constexpr int SCENE_ACHIEVEMENTS = 8;
    static constexpr int SCENE_LEADERBOARDS = 9;
    // The settings store keys and their defaults.
    static constexpr std::string_view KEY_LANGUAGE = "Language";
    static constexpr std::string_view KEY_MUSIC = "Music";
    static constexpr std::string_view KEY_SFX = "SFX";
    static constexpr std::string_view KEY_TYPE_DECK = "TypeDeck";
    static constexpr int DEFAULT_LANGUAGE = 0;
    static constexpr int DEFAULT_MUSIC = 1;
    static constexpr int DEFAULT_SFX = 1;
    static constexpr int DEFAULT_TYPE_DECK = 0;

    explicit UIView(UIViewServices services);
    ~UIView() override;
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // The single instance, or nullptr before the first scene started (or after it went away).
    static UIView* Instance() { return _instance.load(std::memory_order_acquire); }
    // The language the catalog should speak: the instance's setting, English without one. Safe
    // from any thread; the app installs it as the catalog's language provider.
    static int LanguageOfInstance();

    void Start() override;
    void OnDestroy() override;

    // Called by the engine after every scene load: records the scene and fills its screen.
    void LoadingScene(int scene);

    // An object of the loaded scene by name; GameException naming it when the scene lacks it.
    engine::GameObject& Find(std::string_view name) const;

    // Every object name the shell looks up in a scene, so that tests can check the scene files.
    static std::vector<std::string_view> ShellObjectNames(int scene);

    // ===== Shell: state read by every part of the game =========================================
    int CurrentScene = -1;
    int MyPositionMultiplayer = 0;
    int CurrentPageItem = 0;

    int CurrentLanguage() const { return _currentLanguage.load(std::memory_order_relaxed); }
    int StatusMusic() const { return _statusMusic; }
    int StatusSFX() const { return _statusSFX; }
    int StatusTypeDeck() const { return _statusTypeDeck; }
    int CostPrivateRoom() const { return _costPrivateRoom; }
    int CostPublicRoom() const { return _costPublicRoom; }
    const std::vector<int>& Bots() const { return _bots; }
    // Whether the main menu's options panel is open.
    bool StatusMenuOptions() const;
    bool CheckLogin() const { return _checkLogin; }
    const std::string& NumberVersion() const { return _numberVersion; }

    // ===== Shell: what the screens share =======================================================
    const UIViewServices& Services() const { return _services; }
    void LoadScene(int scene);
    // The way back to the main menu, which every other scene has.
    void BtnGoSceneMainMenu();
    // Opens a web address, logging when it could not.
    void OpenPage(const std::string& url) const;
    // Reads every setting, creating the missing ones with their defaults; says whether the
    // music setting was there before.
    bool ReadSettings();
    // The player's choices, kept and stored at once.
    void SetLanguage(int language);
    void SetStatusMusic(int status);
    void SetStatusSFX(int status);
    void SetStatusTypeDeck(int status);

    // ===== Screens ==============================================================================
    MainMenuScreen& MainMenu() const { return *_mainMenu; }
    ConfigurationScreen& Configuration() const { return *_configuration; }

    void UpdateMainMenuScene();
    void UpdateConfigurationsScene();
    void UpdateGameScene();
    void UpdateGameMultScene();
    // The configuration screen's language list changed.
    void ChangeLanguage();

    // ===== Table (single-player and multiplayer) ===============================================
    // Hand-over state between the table and the match drivers.
    bool EnableHumanPlayed = false;  // set by the drivers: the person may pick a card now
    bool AnimationHappen = false;    // set by animation events: a table animation is running
    bool EndOfDistribution = false;  // set by the deal animation's last event
    std::string CardSelected;        // the confirmed card's text form ("CQ"), empty until then
    bool IsHideCard = false;         // the confirmed card is to be played face down
    std::string CardHidden;          // face picture name of the previewed card while turned down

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
    // ===== Shell ================================================================================
    // One line per screen of the game.
    void AddScreens();
    template <class S, class... Args>
    S& AddScreen(Args&&... args);
    void RegisterShellOperations();
    void PlayClick() const;
    // Reads a setting, creating it with its default when absent; says whether it was there.
    std::pair<int, bool> ReadSetting(std::string_view key, int defaultValue) const;
    void StoreSetting(std::string_view key, int value) const;
    void UpdateTableTexts(bool singlePlayer);
    void UpdateSfxButton();

    static std::atomic<UIView*> _instance;

    UIViewServices _services;
    bool _isInstance = false;
    std::uint64_t _sceneListener = 0;
    std::vector<std::unique_ptr<Screen>> _screens;
    MainMenuScreen* _mainMenu = nullptr;
    ConfigurationScreen* _configuration = nullptr;
    std::unique_ptr<ScreenOperations> _operations;

    std::atomic<int> _currentLanguage{DEFAULT_LANGUAGE};
    int _statusMusic = DEFAULT_MUSIC;
    int _statusSFX = DEFAULT_SFX;
    int _statusTypeDeck = DEFAULT_TYPE_DECK;
    int _costPrivateRoom = 0;
    int _costPublicRoom = 0;
    std::vector<int> _bots;
    bool _checkLogin = false;
    std::string _numberVersion;

    // ===== Table ================================================================================
    void RegisterTableOperations();
    // The match of the driver carried by obj, or nullptr outside the tables or before a match.
    Truco* GameOf(engine::GameObject* obj) const;
    TableDriver* DriverOf(engine::GameObject* obj) const;
    int SeatOf(const Truco& game, int position) const;
    void SetImage(std::string_view name, std::string sprite, engine::Color color);
    void SetButton(std::string_view button, std::string_view background, bool enabled);
    static engine::Vec2 RowPosition(std::size_t index, std::size_t count, float spacing);
    // The advertising of the loaded scene, or nullptr when it has none.
    Adverts* AdvertsOfScene() const;

    CustomDeck _currentDeck{0, "Cards0", "Black"};
};

}  // namespace truco
