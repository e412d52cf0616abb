#pragma once

#include <string>
#include <vector>

#include "view/DailyRewardPanel.h"
#include "view/ProfileProblemPanel.h"
#include "view/Screen.h"

namespace truco {

// The main menu: the title, the ways to every other screen, the options panel behind the gear,
// the links to the makers' pages, sharing a picture of the screen, and leaving the game. Showing
// it reads the settings afresh and sets the menu music from them.
class MainMenuScreen final : public Screen {
  public:
    using Screen::Screen;

    bool Shows(int scene) const override;
    void SceneChanged() override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;
    std::vector<std::string> FocusOrder(int scene) const override;

    // Whether the options panel behind the gear is open.
    bool OptionsOpen() const { return _optionsOpen; }
    DailyRewardPanel& DailyRewards() { return _dailyRewards; }

    void BtnGoSceneGameSingle();
    void BtnConfig();
    void BtnGoSceneStatistics();
    void BtnShowAchievements();
    void BtnShowLeaderboard();
    void BtnConfirmGPG();
    void BtnHideConnectPanel();
    void BtnGoSceneStore();
    void BtnMultiplayer();
    void BtnShowHideMenuOptions();
    void BtnInfo();
    void BtnHelp();
    void BtnExitApp();
    void BtnShareScreenShoot();

  private:
    void ShareScreenShot();

    bool _optionsOpen = false;
    // The gifts of the first seven days, checked after the menu's own setup.
    DailyRewardPanel _dailyRewards{View()};
    // What the player is told of a damaged profile or one that cannot be saved.
    ProfileProblemPanel _profileProblem{View()};
};

}  // namespace truco
