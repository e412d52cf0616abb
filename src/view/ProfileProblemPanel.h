#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view/Screen.h"

namespace engine {
class GameObject;
}

namespace truco {

// What the player is told of a profile that is in trouble, on the main menu, in a panel in
// front of it: a profile file that holds no readable profile (start a new profile, keeping the
// damaged file beside it, or go back and leave it as it is), and, once a run, a profile that
// could not be saved. The panel is made in code when needed and goes with the scene.
class ProfileProblemPanel final : public Screen {
  public:
    using Screen::Screen;

    static constexpr std::string_view PANEL = "PanelProfileProblem";
    static constexpr std::string_view TEXT = "txtProfileProblem";
    static constexpr std::string_view NEW_PROFILE = "btnNewProfile";
    static constexpr std::string_view BACK = "btnProfileBack";
    static constexpr std::string_view OK = "btnProfileOk";

    bool Shows(int /*scene*/) const override { return false; }
    void Fill(int /*scene*/) override {}
    void RegisterOperations(ScreenOperations& /*operations*/) override {}
    std::vector<std::string_view> ObjectNames(int /*scene*/) const override { return {}; }

    // Shows the damaged-profile panel when the profile file holds no profile; true then.
    bool ShowIfDamaged();
    // Says that the profile could not be saved, the first time this run it happens.
    bool ShowIfUnsaved();
    // Whether a screen that reads the profile may open; when the file is damaged the panel
    // shows again instead.
    bool ProfileUsable();

  private:
    engine::GameObject& MakePanel(const std::string& message);
    engine::GameObject& AddButton(engine::GameObject& box, std::string_view name,
                                  const std::string& label, float x);
    void StartNewProfile();
    void Close();
};

}  // namespace truco
