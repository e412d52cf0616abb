#pragma once

#include <string>

#include "view/Screen.h"

namespace truco {

// The sign-in screen, shown while the anonymous sign-in runs: the loading panel turns until the
// supervisor reports how the sign-in ended, then either the lobby opens or the status line says
// why not and the loading panel goes.
class LoginScreen final : public Screen {
  public:
    using Screen::Screen;

    bool Shows(int scene) const override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;

    void UpdateStatusUser(const std::string& message, bool status);
    void BtnGoScenePrepareMultiplayer();
};

}  // namespace truco
