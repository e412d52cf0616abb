// The screens of the game, one line each, and what the facade forwards to them.
#include <algorithm>
#include <memory>
#include <utility>

#include "text/Translate.h"
#include "view/AchievementsScreen.h"
#include "view/ConfigurationScreen.h"
#include "view/LeaderboardsScreen.h"
#include "view/LobbyScreen.h"
#include "view/LoginScreen.h"
#include "view/MainMenuScreen.h"
#include "view/ProfilePanels.h"
#include "view/Screen.h"
#include "view/StatisticsScreen.h"
#include "view/StoreScreen.h"
#include "view/TableScreen.h"
#include "view/TitledScreen.h"
#include "view/UIView.h"

namespace truco {

// The reference is taken before the pointer moves into _screens. It stays valid when the vector
// grows, because the vector moves only the pointers and the screen itself stays where it is on the
// heap.
template <class S, class... Args>
S& UIView::AddScreen(Args&&... args) {
    auto screen = std::make_unique<S>(*this, std::forward<Args>(args)...);
    S& added = *screen;
    _screens.push_back(std::move(screen));
    return added;
}

// ProfilePanels has to come before the three screens that take a reference to it. The order here
// is also the order in which screens register operations, are filled and add to the focus order.
// The member pointers own nothing; _screens does.
void UIView::AddScreens() {
    _mainMenu = &AddScreen<MainMenuScreen>();
    _configuration = &AddScreen<ConfigurationScreen>();
    _table = &AddScreen<TableScreen>();
    ProfilePanels& profilePanels = AddScreen<ProfilePanels>();
    AddScreen<StatisticsScreen>(profilePanels);
    AddScreen<StoreScreen>();
    _lobby = &AddScreen<LobbyScreen>();
    _login = &AddScreen<LoginScreen>();
    AddScreen<AchievementsScreen>(profilePanels);
    _leaderboards = &AddScreen<LeaderboardsScreen>(profilePanels);
}

// A throwaway view with empty services is enough, since the constructor already adds the screens
// and Start is never called. That view is gone when the names are returned, so each screen has to
// return views of text that outlives it, such as literals.
std::vector<std::string_view> UIView::ShellObjectNames(int scene) {
    const UIView view{UIViewServices{}};
    std::vector<std::string_view> names;
    for (const auto& screen : view._screens) {
        if (screen->Shows(scene)) {
            const std::vector<std::string_view> own = screen->ObjectNames(scene);
            names.insert(names.end(), own.begin(), own.end());
        }
    }
    return names;
}

int UIView::ScreensShowing(int scene) {
    const UIView view{UIViewServices{}};
    return static_cast<int>(
        std::count_if(view._screens.begin(), view._screens.end(),
                      [scene](const auto& screen) { return screen->Shows(scene); }));
}

// The reference points into the table screen, so it must not be kept longer than this view.
const std::vector<int>& UIView::Bots() const {
    return _table->Bots();
}

bool UIView::StatusMenuOptions() const {
    return _mainMenu->OptionsOpen();
}

void UIView::UpdateConfigurationsScene() {
    _configuration->Fill(SCENE_CONFIGURATION);
}

void UIView::ChangeLanguage() {
    _configuration->ChangeLanguage();
}

}  // namespace truco
