#pragma once

#include <string>
#include <vector>

#include <vector>

#include "model/AchievementType.h"
#include "profile/Achievement.h"
#include "view/Screen.h"

namespace truco {

class ProfilePanels;

// The trophies and medals, each locked ("BLOCKED", a dark icon) or reached (its name, its icon
// in colour), in two tabs; with the inventory and the change of name.
class AchievementsScreen final : public Screen {
  public:
    AchievementsScreen(UIView& view, ProfilePanels& panels) : Screen(view), _panels(panels) {}

    bool Shows(int scene) const override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;
    std::vector<std::string> FocusOrder(int scene) const override;

    void BtnTabTropheus();
    void BtnTabMedals();

    // The icon of a trophy or medal: "Achievements/tropheu01".."tropheu06", "medals200"...
    static std::string IconOf(const Achievement& achievement);

  private:
    void MarkTab(AchievementType type);
    void FillPanelAchievement(const std::vector<Achievement>& achievements, AchievementType type);

    ProfilePanels& _panels;
};

}  // namespace truco
