#pragma once

#include <string>

#include "view/Screen.h"

namespace truco {

// A screen that so far shows only its title and its way back to the main menu. The statistics,
// store, lobby, sign-in, achievement and leaderboard screens start as one each; a screen that
// grows lists and panels becomes a class of its own in place of its line in UIView::AddScreens.
class TitledScreen final : public Screen {
  public:
    TitledScreen(UIView& view, int scene, std::string (*title)())
        : Screen(view), _scene(scene), _title(title) {}

    bool Shows(int scene) const override { return scene == _scene; }
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& /*operations*/) override {}
    std::vector<std::string_view> ObjectNames(int scene) const override;

  private:
    int _scene;
    std::string (*_title)();
};

}  // namespace truco
