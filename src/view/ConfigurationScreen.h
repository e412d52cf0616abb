#pragma once

#include <string>
#include <vector>

#include "view/Screen.h"

namespace truco {

// The configuration screen: the language list, the music and effects switches, the clean or
// dirty deck, the classic or expert computer players, and the version of the game. Every change is
// stored at once in the settings.
class ConfigurationScreen final : public Screen {
  public:
    using Screen::Screen;

    bool Shows(int scene) const override;
    void Fill(int scene) override;
    void RegisterOperations(ScreenOperations& operations) override;
    std::vector<std::string_view> ObjectNames(int scene) const override;
    std::vector<std::string> FocusOrder(int scene) const override;

    void ChangeLanguage();
    void ChangeStatusMusic();
    void ChangeStatusSFX();
    void ChangeStatusTypeDeck();
    void ChangeStatusOpponents();
};

}  // namespace truco
