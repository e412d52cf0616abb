#pragma once

#include <string>
#include <vector>

#include "view/Screen.h"

namespace truco {

class ProfilePanels;

// The player's statistics: name and Id, the counts of both modes side by side, the rates and
// averages, the rank points, the balances and the avatar in use; with the inventory and the
// change of name.
class StatisticsScreen final : public Screen {
  public:
    StatisticsScreen(UIView& view, ProfilePanels& panels) : Screen(view), _panels(panels) {}

    bool Shows(int scene) const override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& /*operations*/) override {}
    std::vector<std::string_view> ObjectNames(int scene) const override;
    std::vector<std::string> FocusOrder(int scene) const override;

  private:
    ProfilePanels& _panels;
};

}  // namespace truco
