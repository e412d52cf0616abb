#include <utility>

#include "engine/Browser.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "model/GameException.h"
#include "text/Translate.h"
#include "view/SoundEffects.h"
#include "view/UIView.h"
#include "view/UIViewTexts.h"

namespace truco {

std::atomic<UIView*> UIView::_instance{nullptr};

UIView::UIView(UIViewServices services) : _services(std::move(services)) {}

UIView::~UIView() {
    UIView* self = this;
    _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

int UIView::LanguageOfInstance() {
    const UIView* view = Instance();
    return view != nullptr ? view->CurrentLanguage() : DEFAULT_LANGUAGE;
}

void UIView::Start() {
    if (!GetEngine().ClaimSingleInstance("UIView", Object())) {
        return;
    }
    _isInstance = true;
    _costPrivateRoom = PRIVATEROOMCOST;
    _costPublicRoom = PUBLICROOMCOST;
    _numberVersion = _services.Version;
    RegisterShellOperations();
    RegisterTableOperations();
    _sceneListener =
        GetEngine().AddSceneLoadedListener([this](int scene) { LoadingScene(scene); }, this);
    _instance.store(this, std::memory_order_release);
}

void UIView::OnDestroy() {
    if (!_isInstance) {
        return;
    }
    UnregisterOperations();
    GetEngine().RemoveSceneLoadedListener(_sceneListener);
    UIView* self = this;
    _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void UIView::LoadingScene(int scene) {
    CurrentScene = scene;
    _statusMenuOptions = false;
    switch (scene) {
        case SCENE_MAIN_MENU:
            UpdateMainMenuScene();
            break;
        case SCENE_GAME_SINGLE:
            UpdateGameScene();
            break;
        case SCENE_STATISTICS:
            UpdateStatisticsScene();
            break;
        case SCENE_STORE:
            UpdateStoreScene();
            break;
        case SCENE_CONFIGURATION:
            UpdateConfigurationsScene();
            break;
        case SCENE_LOBBY:
            UpdatePrepareMultiplayerScene();
            break;
        case SCENE_GAME_MULT:
            UpdateGameMultScene();
            break;
        case SCENE_LOGIN:
            UpdateLoginScene();
            break;
        case SCENE_ACHIEVEMENTS:
            UpdateAchievementScene();
            break;
        case SCENE_LEADERBOARDS:
            UpdateLeaderboardsScene();
            break;
        default:
            break;
    }
    if (scene != SCENE_MAIN_MENU) {
        _checkLogin = false;
    }
}

engine::GameObject& UIView::Find(std::string_view name) const {
    engine::GameObject* found = GetEngine().Find(name);
    if (found == nullptr) {
        throw GameException("The screen has no object named " + std::string(name) + ".");
    }
    return *found;
}

namespace {

template <class Table>
void AddNames(std::vector<std::string_view>& names, const Table& table) {
    for (const auto& entry : table) {
        names.push_back(entry.Object);
    }
}

}  // namespace

std::vector<std::string_view> UIView::ShellObjectNames(int scene) {
    std::vector<std::string_view> names;
    switch (scene) {
        case SCENE_MAIN_MENU:
            AddNames(names, screen_texts::MAIN_MENU);
            AddNames(names, screen_texts::MAIN_MENU_CALLS);
            names.insert(names.end(), {"MusicSource", "btnOptions", "imgPanelBtns", "PanelConnect",
                                       "txtConnect"});
            break;
        case SCENE_CONFIGURATION:
            AddNames(names, screen_texts::CONFIGURATION);
            names.insert(names.end(), {"textNumberVersion", "Dropdown", "ToggleOnMusic",
                                       "ToggleOffMusic", "ToggleOnEffects", "ToggleOffEffects",
                                       "ToggleCleanDeck", "ToggleDirtyDeck"});
            break;
        case SCENE_GAME_SINGLE:
        case SCENE_GAME_MULT:
            AddNames(names, screen_texts::BOTH_TABLES);
            if (scene == SCENE_GAME_SINGLE) {
                AddNames(names, screen_texts::SINGLE_TABLE);
            }
            names.insert(names.end(), {"imgBtnSfx", "btnSfx"});
            break;
        case SCENE_STATISTICS:
        case SCENE_STORE:
        case SCENE_LOBBY:
        case SCENE_LOGIN:
        case SCENE_ACHIEVEMENTS:
        case SCENE_LEADERBOARDS:
            names.insert(names.end(), {"textTitleScene", "textBtnBack"});
            break;
        default:
            break;
    }
    return names;
}

// ----- Operations the scene files name ---------------------------------------------------------

void UIView::Register(std::string name, void (UIView::*operation)()) {
    GetEngine().Operations().Register(
        name,
        [this, operation](engine::GameObject&, engine::GameObject*) { (this->*operation)(); });
    _operations.push_back(std::move(name));
}

void UIView::RegisterShellOperations() {
    Register("BtnGoSceneGameSingle", &UIView::BtnGoSceneGameSingle);
    Register("BtnConfig", &UIView::BtnConfig);
    Register("BtnGoSceneMainMenu", &UIView::BtnGoSceneMainMenu);
    Register("BtnGoSceneStatistics", &UIView::BtnGoSceneStatistics);
    Register("BtnShowAchievements", &UIView::BtnShowAchievements);
    Register("BtnShowLeaderboard", &UIView::BtnShowLeaderboard);
    Register("BtnHideConnectPanel", &UIView::BtnHideConnectPanel);
    Register("BtnGoSceneStore", &UIView::BtnGoSceneStore);
    Register("BtnMultiplayer", &UIView::BtnMultiplayer);
    Register("BtnShowHideMenuOptions", &UIView::BtnShowHideMenuOptions);
    Register("BtnInfo", &UIView::BtnInfo);
    Register("BtnHelp", &UIView::BtnHelp);
    Register("BtnExitApp", &UIView::BtnExitApp);
    Register("BtnShareScreenShoot", &UIView::BtnShareScreenShoot);
    Register("ChangeLanguage", &UIView::ChangeLanguage);
    Register("ChangeStatusMusic", &UIView::ChangeStatusMusic);
    Register("ChangeStatusSFX", &UIView::ChangeStatusSFX);
    Register("ChangeStatusTypeDeck", &UIView::ChangeStatusTypeDeck);
}

void UIView::UnregisterOperations() {
    for (const auto& name : _operations) {
        GetEngine().Operations().Unregister(name);
    }
    _operations.clear();
}

// ----- Navigation ------------------------------------------------------------------------------

void UIView::PlayClick() const {
    if (SoundEffects* effects = SoundEffects::Current()) {
        effects->Click();
    }
}

void UIView::LoadScene(int scene) {
    GetEngine().LoadScene(scene);
}

void UIView::BtnGoSceneGameSingle() {
    PlayClick();
    LoadScene(SCENE_GAME_SINGLE);
}

void UIView::BtnConfig() {
    PlayClick();
    LoadScene(SCENE_CONFIGURATION);
}

// Leaving the multiplayer table also starts the online connection afresh; that belongs to the
// online supervisor, which joins the game with the online screens.
void UIView::BtnGoSceneMainMenu() {
    PlayClick();
    LoadScene(SCENE_MAIN_MENU);
}

void UIView::BtnGoSceneStatistics() {
    PlayClick();
    LoadScene(SCENE_STATISTICS);
}

void UIView::BtnShowAchievements() {
    LoadScene(SCENE_ACHIEVEMENTS);
}

// The leaderboards are built from the online copies of the profiles, so they need a signed-in
// player; until the online session exists nobody is signed in and the panel asks to connect.
void UIView::BtnShowLeaderboard() {
    PlayClick();
    if (CurrentScene == SCENE_LEADERBOARDS) {
        return;
    }
    engine::GameObject& panel = Find("PanelConnect");
    Find("txtConnect").SetText(Translate::MsgConnectGPG());
    panel.SetScale(1);
}

void UIView::BtnHideConnectPanel() {
    PlayClick();
    Find("PanelConnect").SetScale(0);
}

void UIView::BtnGoSceneStore() {
    PlayClick();
    LoadScene(SCENE_STORE);
}

// Nobody is signed in before the online session joins the game, so the way to the lobby goes
// through the sign-in screen.
void UIView::BtnMultiplayer() {
    PlayClick();
    LoadScene(SCENE_LOGIN);
}

void UIView::BtnShowHideMenuOptions() {
    PlayClick();
    _statusMenuOptions = !_statusMenuOptions;
    if (_statusMenuOptions) {
        Find("btnOptions").Play("Gear_move");
        Find("imgPanelBtns").Play("Panel_menu_options");
    } else {
        Find("btnOptions").Play("Gear_move_b");
        Find("imgPanelBtns").Play("Panel_menu_options_b");
    }
}

// ----- Links and leaving -----------------------------------------------------------------------

void UIView::OpenPage(const std::string& url) const {
    bool opened = _services.OpenUrl ? _services.OpenUrl(url) : engine::Browser::Open(url);
    if (!opened) {
        engine::DebugLog::Write("Could not open " + url);
    }
}

void UIView::BtnInfo() {
    PlayClick();
    OpenPage(Translate::SiteIndex());
}

void UIView::BtnHelp() {
    PlayClick();
    OpenPage(Translate::SiteTruco());
}

// Signing out of the online service comes with the online session; here the game only quits.
void UIView::BtnExitApp() {
    PlayClick();
    GetEngine().Quit();
}

// ----- Settings --------------------------------------------------------------------------------

std::pair<int, bool> UIView::ReadSetting(std::string_view key, int defaultValue) const {
    engine::SettingsStore* store = _services.Settings;
    if (store == nullptr) {
        return {defaultValue, false};
    }
    if (!store->HasKey(key)) {
        store->SetInt(key, defaultValue);
        return {defaultValue, false};
    }
    return {store->GetInt(key, defaultValue), true};
}

void UIView::StoreSetting(std::string_view key, int value) const {
    if (_services.Settings != nullptr) {
        _services.Settings->SetInt(key, value);
    }
}

void UIView::ReadSettings(bool& musicKeyPresent) {
    _currentLanguage.store(ReadSetting(KEY_LANGUAGE, DEFAULT_LANGUAGE).first,
                           std::memory_order_relaxed);
    auto [music, present] = ReadSetting(KEY_MUSIC, DEFAULT_MUSIC);
    _statusMusic = music;
    musicKeyPresent = present;
    _statusSFX = ReadSetting(KEY_SFX, DEFAULT_SFX).first;
    _statusTypeDeck = ReadSetting(KEY_TYPE_DECK, DEFAULT_TYPE_DECK).first;
}

}  // namespace truco
