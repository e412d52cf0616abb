// The screens of the game, one line each, and what the facade forwards to them.
#include <memory>
#include <utility>

#include "text/Translate.h"
#include "view/ConfigurationScreen.h"
#include "view/MainMenuScreen.h"
#include "view/Screen.h"
#include "view/TitledScreen.h"
#include "view/UIView.h"
#include "view/UIViewTexts.h"

namespace truco {

template <class S, class... Args>
S& UIView::AddScreen(Args&&... args) {
    auto screen = std::make_unique<S>(*this, std::forward<Args>(args)...);
    S& added = *screen;
    _screens.push_back(std::move(screen));
    return added;
}

void UIView::AddScreens() {
    _mainMenu = &AddScreen<MainMenuScreen>();
    _configuration = &AddScreen<ConfigurationScreen>();
    AddScreen<TitledScreen>(SCENE_STATISTICS, &Translate::TitleStatistics);
    AddScreen<TitledScreen>(SCENE_STORE, &Translate::TitleStore);
    AddScreen<TitledScreen>(SCENE_LOBBY, &Translate::ListOfPlayer);
    AddScreen<TitledScreen>(SCENE_LOGIN, &Translate::Waiting);
    AddScreen<TitledScreen>(SCENE_ACHIEVEMENTS, &Translate::TitleAchievements);
    AddScreen<TitledScreen>(SCENE_LEADERBOARDS, &Translate::TitleLeaderboards);
}

std::vector<std::string_view> UIView::ShellObjectNames(int scene) {
    const UIView view{UIViewServices{}};
    std::vector<std::string_view> names;
    for (const auto& screen : view._screens) {
        if (screen->Shows(scene)) {
            const std::vector<std::string_view> own = screen->ObjectNames(scene);
            names.insert(names.end(), own.begin(), own.end());
        }
    }
    if (scene == SCENE_GAME_SINGLE || scene == SCENE_GAME_MULT) {
        for (const auto& entry : screen_texts::BOTH_TABLES) {
            names.push_back(entry.Object);
        }
        if (scene == SCENE_GAME_SINGLE) {
            for (const auto& entry : screen_texts::SINGLE_TABLE) {
                names.push_back(entry.Object);
            }
        }
        names.insert(names.end(), {"imgBtnSfx", "btnSfx"});
    }
    return names;
}

bool UIView::StatusMenuOptions() const {
    return _mainMenu->OptionsOpen();
}

void UIView::UpdateMainMenuScene() {
    _mainMenu->Fill(SCENE_MAIN_MENU);
}

void UIView::UpdateConfigurationsScene() {
    _configuration->Fill(SCENE_CONFIGURATION);
}

void UIView::ChangeLanguage() {
    _configuration->ChangeLanguage();
}

}  // namespace truco
