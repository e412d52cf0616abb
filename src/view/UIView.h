#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "online/Room.h"
#include "online/UserFirebase.h"
#include "view/TableScreen.h"
#include "view/UIViewServices.h"

namespace engine {
class GameObject;
}

namespace truco {

class ConfigurationScreen;
class LeaderboardsScreen;
class FirebaseGame;
class LobbyScreen;
class LoginScreen;
class MainMenuScreen;
class Screen;
class ScreenOperations;
class User;

// The presentation single instance and the facade of the screens: it owns one object of each
// screen class (MainMenuScreen, ConfigurationScreen, the table, ...), fills the screen of every
// scene that loads, and keeps what the screens share: the scene, the settings, the services of
// the device. The operations the scene files name are registered by the screens; the drivers
// call the screens through the operations of this class. The object that carries it in the
// first scene becomes the instance and survives every later scene load; copies brought by later
// scenes remove themselves. README.md beside this file says how a screen is added.
//
// The shell is UIViewShell.cpp; the list of screens and what the facade forwards to them are in
// UIViewScreens.cpp.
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
    // The computer players of the single-player table: the classic ones (0) or the expert (1).
    static constexpr std::string_view KEY_OPPONENTS = "Opponents";
    static constexpr int OPPONENTS_CLASSIC = 0;
    static constexpr int OPPONENTS_EXPERT = 1;
    static constexpr int DEFAULT_LANGUAGE = 0;
    static constexpr int DEFAULT_MUSIC = 1;
    static constexpr int DEFAULT_SFX = 1;
    static constexpr int DEFAULT_TYPE_DECK = 0;
    static constexpr int DEFAULT_OPPONENTS = OPPONENTS_CLASSIC;
    // The title of the sign-in and lobby scenes, the same in every language.
    static constexpr const char* TITLE_MULTIPLAYER = "MULTIPLAYER";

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

    // Every object name the screens look up in a scene, so that tests can check the scene files.
    static std::vector<std::string_view> ShellObjectNames(int scene);
    // How many screens fill a scene: one for every scene of the game.
    static int ScreensShowing(int scene);

    // ===== Shell: state read by every part of the game =========================================
    int CurrentScene = -1;
    int MyPositionMultiplayer = 0;

    int CurrentLanguage() const { return _currentLanguage.load(std::memory_order_relaxed); }
    int StatusMusic() const { return _statusMusic; }
    int StatusSFX() const { return _statusSFX; }
    int StatusTypeDeck() const { return _statusTypeDeck; }
    int StatusOpponents() const { return _statusOpponents; }
    int CostPrivateRoom() const { return _costPrivateRoom; }
    int CostPublicRoom() const { return _costPublicRoom; }
    // The avatars of the computer players at the table.
    const std::vector<int>& Bots() const;
    // Whether the main menu's options panel is open.
    bool StatusMenuOptions() const;
    bool CheckLogin() const { return _checkLogin; }
    const std::string& NumberVersion() const { return _numberVersion; }

    // ===== Shell: what the screens share =======================================================
    const UIViewServices& Services() const { return _services; }
    void LoadScene(int scene);
    // The way back to the main menu, which every other scene has.
    void BtnGoSceneMainMenu();
    void BtnHidePanel(engine::GameObject* panel);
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
    void SetStatusOpponents(int status);

    // ===== Screens ==============================================================================
    // The table, for its operations that the facade does not forward (the multiplayer table's
    // timer and transmission marks, for one).
    TableScreen& Table() const { return *_table; }

    LobbyScreen& Lobby() const { return *_lobby; }
    LoginScreen& Login() const { return *_login; }

    void UpdateConfigurationsScene();
    // The configuration screen's language list changed.
    void ChangeLanguage();

    // ===== Online: sign-in, lobby and the hand-over to the match ================================
    // The online session the lobby's buttons start requests on; the online supervisor that owns
    // it hands it over when it starts and takes it back when it goes. Nullptr while offline.
    FirebaseGame* OnlineSession() const { return _onlineSession; }
    void SetOnlineSession(FirebaseGame* session) { _onlineSession = session; }
    // The profile of the person at this device, whose name and coins the lobby's rooms take:
    // the one the online supervisor charges the match to, which a process running several
    // devices gives each of them; the profile file when none is given.
    User DeviceProfile() const;
    void SetDeviceProfile(std::function<User()> source) { _deviceProfile = std::move(source); }
    // The room and seat of the online match about to start, for the match scene.
    std::optional<Room> RoomMultiplayer;
    // A sign-in asked for from the leaderboards' prompt of the main menu is under way.
    bool LeaderboardSignInPending = false;

    void UpdateStatusUser(const std::string& message, bool status);
    void UpdatePrepareMultiplayerScene();
    void FillRoomsPanel(const std::optional<std::vector<Room>>& allRooms);
    void ShowMsgRoomsAvailable();
    void HideMsgRoomsAvailable();
    void UpdatePainelInfoRoom(const std::optional<Room>& room);
    void UpdateMessageFirebase(const std::string& message);
    void RoomMultiplayerReady(const Room& room, int myPosition);
    void GoSceneGameMultiplayer();
    // Sends the profile's copy and opens the leaderboards when signed in, else asks to connect.
    void BtnShowLeaderboard();
    // The copies of every profile the leaderboards are built from, as last read.
    void FirstFillLeaderboard(const std::vector<UserFirebase>& users);
    const std::vector<UserFirebase>& LeaderboardUsers() const { return _leaderboardUsers; }
    // The leaderboards' hourglass has turned: an empty board is drawn now, or says why it is empty.
    void PanelLeaderboardIsEmpty();

    // ===== Table (single-player and multiplayer) ===============================================
    // Hand-over state between the table and the match drivers.
    bool EnableHumanPlayed = false;  // set by the drivers: the person may pick a card now
    bool AnimationHappen = false;    // set by animation events: a table animation is running
    bool EndOfDistribution = false;  // set by the deal animation's last event
    std::string CardSelected;        // the confirmed card's text form ("CQ"), empty until then
    bool IsHideCard = false;         // the confirmed card is to be played face down
    std::string CardHidden;          // face picture name of the previewed card while turned down

    // The table's operations that the drivers call; the rest are TableScreen's own.
    static std::vector<std::string_view> TableObjectNames() {
        return TableScreen::TableObjectNames();
    }
    std::string CardBackSprite() const { return _table->CardBackSprite(); }

    // Seats and avatars.
    void ShowNamesPlayers(const Truco& game) { _table->ShowNamesPlayers(game); }
    void UpdateAvatarBots() { _table->UpdateAvatarBots(); }
    void UpdateCoinsGems(const User& user) { _table->UpdateCoinsGems(user); }

    // The hand, choosing and confirming a card.
    void ShowHandPlayer(const Truco& game) { _table->ShowHandPlayer(game); }
    void ClickCard(engine::GameObject* obj) { _table->ClickCard(obj); }
    void BtnHideShowCard(engine::GameObject* obj) { _table->BtnHideShowCard(obj); }
    void BtnConfirmCardSelected() { _table->BtnConfirmCardSelected(); }

    // Calls and answers.
    void DisableBtnTruco() { _table->DisableBtnTruco(); }
    void DisableBtnsAnswer() { _table->DisableBtnsAnswer(); }
    void EnableBtnsAnswer() { _table->EnableBtnsAnswer(); }
    void DisableAllBtnPlayer() { _table->DisableAllBtnPlayer(); }
    void EnableBtnTruco(const Truco& game) { _table->EnableBtnTruco(game); }

    // Hand of eleven.
    void ShowPanelPartnerCards(const Truco& game) { _table->ShowPanelPartnerCards(game); }
    void HidePanelPartnerCards() { _table->HidePanelPartnerCards(); }

    // Speech balloons.
    void ShowBallonPlayer(int valueMatch, int whoPlay, int numMsg) {
        _table->ShowBallonPlayer(valueMatch, whoPlay, numMsg);
    }
    void UpdateTxtBallon(int valueMatch, int who, int numMsg) {
        _table->UpdateTxtBallon(valueMatch, who, numMsg);
    }
    void HideBallon() { _table->HideBallon(); }
    bool HasBallon(int seat) const { return _table->HasBallon(seat); }

    // Dealing and the trick.
    void ShowShuffing(const Truco& game) { _table->ShowShuffing(game); }
    void ShowCutting(const Truco& game) { _table->ShowCutting(game); }
    void ShowDistrubuting(const Truco& game) { _table->ShowDistrubuting(game); }
    void HideDistribution(const Truco& game) { _table->HideDistribution(game); }
    void ShowTurnCard() { _table->ShowTurnCard(); }
    void PutCardOnTable(const Card& card, int id) { _table->PutCardOnTable(card, id); }
    void RemoveAllCardsOnTable() { _table->RemoveAllCardsOnTable(); }
    void ShowGetCardsWinnerRound(Truco& game) { _table->ShowGetCardsWinnerRound(game); }
    void HideGetCardsWinnerRound() { _table->HideGetCardsWinnerRound(); }
    void ShowWhoMustPlay(const Truco& game) { _table->ShowWhoMustPlay(game); }
    void HideWhoMustPlay() { _table->HideWhoMustPlay(); }
    void ShowHourglass() { _table->ShowHourglass(); }
    void HideHourglass() { _table->HideHourglass(); }
    void ShowWinEffect() { _table->ShowWinEffect(); }

    // Status line, scores and badges.
    void UpdatePanelStatusGame(Truco& game, GameClock::TimePoint startTime) {
        _table->UpdatePanelStatusGame(game, startTime);
    }
    void UpdateScoreTeams(const Truco& game) { _table->UpdateScoreTeams(game); }
    void ClearScoreTeams() { _table->ClearScoreTeams(); }
    void UpdateRoundScore(Truco& game) { _table->UpdateRoundScore(game); }
    void IndicateWhoWonTheHand(Truco& game) { _table->IndicateWhoWonTheHand(game); }
    void IndicateWhoWonTheHand(int who) { _table->IndicateWhoWonTheHand(who); }
    void ShowHandOver(const Truco& game, int winningPair) {
        _table->ShowHandOver(game, winningPair);
    }
    void ClearWhoWonTheHand() { _table->ClearWhoWonTheHand(); }
    void ShowHandEleven(const Truco& game) { _table->ShowHandEleven(game); }
    void ShowSkullTwelve(const Truco& game) { _table->ShowSkullTwelve(game); }
    void HideSkullTwelve() { _table->HideSkullTwelve(); }

    // Trumps panel.
    void UpdatePanelTrumpCards(const Truco& game) { _table->UpdatePanelTrumpCards(game); }
    void DisablePanelTrumpCards() { _table->DisablePanelTrumpCards(); }

    // End of the match, pause, match log, failures.
    void ShowPanelEndGame(const Truco& game) { _table->ShowPanelEndGame(game); }
    void ShowPanelPause() { _table->ShowPanelPause(); }
    void HidePanelPause() { _table->HidePanelPause(); }
    void UpdatePanelMatchLog(const Truco& game) { _table->UpdatePanelMatchLog(game); }
    void ShowPanelException(const std::string& message) { _table->ShowPanelException(message); }
    void HidePanelException() { _table->HidePanelException(); }

    // Announcements of trophies and medals.
    void ShowAnimEarnTropheu(int numWins) { _table->ShowAnimEarnTropheu(numWins); }
    void HideAnimEarnTropheu() { _table->HideAnimEarnTropheu(); }
    void ShowAnimEarnMedal(int beforeTotalMedals, int afterTotalMedals) {
        _table->ShowAnimEarnMedal(beforeTotalMedals, afterTotalMedals);
    }
    void HideAnimEarnMedal() { _table->HideAnimEarnMedal(); }

    // Advertising on the table.
    void ShowCommonAd(const Truco& game) { _table->ShowCommonAd(game); }
    void EnableBtnReward() { _table->EnableBtnReward(); }
    void DisableBtnReward() { _table->DisableBtnReward(); }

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

    static std::atomic<UIView*> _instance;

    UIViewServices _services;
    bool _isInstance = false;
    std::uint64_t _sceneListener = 0;
    std::vector<std::unique_ptr<Screen>> _screens;
    MainMenuScreen* _mainMenu = nullptr;
    ConfigurationScreen* _configuration = nullptr;
    TableScreen* _table = nullptr;
    LeaderboardsScreen* _leaderboards = nullptr;
    LobbyScreen* _lobby = nullptr;
    LoginScreen* _login = nullptr;
    FirebaseGame* _onlineSession = nullptr;
    std::function<User()> _deviceProfile;
    std::vector<UserFirebase> _leaderboardUsers;
    std::unique_ptr<ScreenOperations> _operations;

    std::atomic<int> _currentLanguage{DEFAULT_LANGUAGE};
    int _statusMusic = DEFAULT_MUSIC;
    int _statusSFX = DEFAULT_SFX;
    int _statusTypeDeck = DEFAULT_TYPE_DECK;
    int _statusOpponents = DEFAULT_OPPONENTS;
    int _costPrivateRoom = 0;
    int _costPublicRoom = 0;
    bool _checkLogin = false;
    std::string _numberVersion;
};

}  // namespace truco
