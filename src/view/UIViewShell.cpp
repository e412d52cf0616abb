/*
 * Runs the life of the view that drives the screens: it claims the single instance, registers the
 * operations that scene files call by name, and reacts to each loaded scene. The constructor only
 * creates the screens; Start connects them to the engine, and OnDestroy undoes that for the view
 * that won the claim. After that every scene load passes through LoadingScene, which resets the
 * screens, fills those that show the scene and hands the engine their focus order. Settings are
 * kept in members and written through to the store when there is one.
 */
#include <string>
#include <utility>
#include <vector>

#include "engine/Browser.h"
#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "model/GameException.h"
#include "online/FirebaseGame.h"
#include "text/Translate.h"
#include "view/Screen.h"
#include "view/ScreenOperations.h"
#include "view/SoundEffects.h"
#include "view/UIView.h"

namespace truco {

std::atomic<UIView*> UIView::_instance{nullptr};

UIView::UIView(UIViewServices services) : _services(std::move(services)) {
    AddScreens();
}

// Clears the shared pointer only if it still names this view, so destroying a temporary view
// leaves the running one in place. The exchange overwrites its first argument on failure, hence
// the local copy.
UIView::~UIView() {
    UIView* self = this;
    _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

int UIView::LanguageOfInstance() {
    const UIView* view = Instance();
    return view != nullptr ? view->CurrentLanguage() : DEFAULT_LANGUAGE;
}

// A view that loses the claim stays unconnected, and OnDestroy relies on _isInstance to skip it.
// The operations table has to exist before the screens register in it, and the pointer is
// published last so that other code finds a view that is fully set up.
void UIView::Start() {
    if (!GetEngine().ClaimSingleInstance("UIView", Object())) {
        return;
    }
    _isInstance = true;
    _costPrivateRoom = PRIVATEROOMCOST;
    _costPublicRoom = PUBLICROOMCOST;
    _numberVersion = _services.Version;
    _operations = std::make_unique<ScreenOperations>(GetEngine().Operations());
    for (const auto& screen : _screens) {
        screen->RegisterOperations(*_operations);
    }
    RegisterShellOperations();
    _sceneListener =
        GetEngine().AddSceneLoadedListener([this](int scene) { LoadingScene(scene); }, this);
    _instance.store(this, std::memory_order_release);
}

void UIView::OnDestroy() {
    if (!_isInstance) {
        return;
    }
    _operations->RemoveAll();
    _operations.reset();
    GetEngine().RemoveSceneLoadedListener(_sceneListener);
    UIView* self = this;
    _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

// CurrentScene is set first and every screen hears of the change, even those not showing, before
// the first one is filled.
void UIView::LoadingScene(int scene) {
    CurrentScene = scene;
    for (const auto& screen : _screens) {
        screen->SceneChanged();
    }
    // On the tables the keys are moves of the game; on every other screen they go over the
    // buttons in front.
    const bool table = scene == SCENE_GAME_SINGLE || scene == SCENE_GAME_MULT;
    GetEngine().SetKeyboardNavigation(!table);
    std::vector<std::string> focusOrder;
    for (const auto& screen : _screens) {
        if (screen->Shows(scene)) {
            screen->Fill(scene);
            const std::vector<std::string> own = screen->FocusOrder(scene);
            focusOrder.insert(focusOrder.end(), own.begin(), own.end());
        }
    }
    GetEngine().SetFocusOrder(std::move(focusOrder));
    if (scene != SCENE_MAIN_MENU) {
        _checkLogin = false;
    }
}

// Throws instead of returning null, so callers can chain calls on the result without a check.
engine::GameObject& UIView::Find(std::string_view name) const {
    engine::GameObject* found = GetEngine().Find(name);
    if (found == nullptr) {
        throw GameException("The screen has no object named " + std::string(name) + ".");
    }
    return *found;
}

// ----- Operations the scene files name ---------------------------------------------------------

void UIView::RegisterShellOperations() {
    _operations->Add("BtnGoSceneMainMenu", *this, &UIView::BtnGoSceneMainMenu);
    _operations->AddWithObject("BtnHidePanel", *this, &UIView::BtnHidePanel);
}

// A panel's own close control: it hides the panel named as its argument and does nothing else,
// unlike the panel's answers, which go on with the game.
void UIView::BtnHidePanel(engine::GameObject* panel) {
    PlayClick();
    if (panel != nullptr) {
        panel->SetScale(0);
    }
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

// Leaving the multiplayer table also starts the online connection afresh, out of its room.
void UIView::BtnGoSceneMainMenu() {
    PlayClick();
    // CurrentScene still names the scene being left, because it changes only when the next one has
    // loaded.
    if (CurrentScene == SCENE_GAME_MULT && _onlineSession != nullptr) {
        _onlineSession->ReInitializeFirebase();
    }
    LoadScene(SCENE_MAIN_MENU);
}

// ----- Links and leaving -----------------------------------------------------------------------

void UIView::OpenPage(const std::string& url) const {
    bool opened = _services.OpenUrl ? _services.OpenUrl(url) : engine::Browser::Open(url);
    if (!opened) {
        engine::DebugLog::Write("Could not open " + url);
    }
}

// ----- Settings --------------------------------------------------------------------------------

std::pair<int, bool> UIView::ReadSetting(std::string_view key, int defaultValue) const {
    // The second value tells whether the key was already stored. A missing key is written with its
    // default, so the next read reports it as present; without a store nothing is written and the
    // answer stays false.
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

// Returns whether the music key existed before this call. On a first start with a store it returns
// false and saves all five defaults, so the next call returns true.
bool UIView::ReadSettings() {
    _currentLanguage.store(ReadSetting(KEY_LANGUAGE, DEFAULT_LANGUAGE).first,
                           std::memory_order_relaxed);
    auto [music, present] = ReadSetting(KEY_MUSIC, DEFAULT_MUSIC);
    _statusMusic = music;
    _statusSFX = ReadSetting(KEY_SFX, DEFAULT_SFX).first;
    _statusTypeDeck = ReadSetting(KEY_TYPE_DECK, DEFAULT_TYPE_DECK).first;
    _statusOpponents = ReadSetting(KEY_OPPONENTS, DEFAULT_OPPONENTS).first;
    return present;
}

// Relaxed order is enough because the language is a single number and no other data is published
// through it. Without a store the change lasts only as long as this view.
void UIView::SetLanguage(int language) {
    _currentLanguage.store(language, std::memory_order_relaxed);
    StoreSetting(KEY_LANGUAGE, language);
}

void UIView::SetStatusMusic(int status) {
    _statusMusic = status;
    StoreSetting(KEY_MUSIC, status);
}

void UIView::SetStatusSFX(int status) {
    _statusSFX = status;
    StoreSetting(KEY_SFX, status);
}

void UIView::SetStatusTypeDeck(int status) {
    _statusTypeDeck = status;
    StoreSetting(KEY_TYPE_DECK, status);
}

void UIView::SetStatusOpponents(int status) {
    _statusOpponents = status;
    StoreSetting(KEY_OPPONENTS, status);
}

}  // namespace truco
