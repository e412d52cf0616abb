/*
 * Builds a message panel over the current scene when DataUser reports a damaged profile or a
 * failed save. At most one is meant to be open: MakePanel closes the previous one before it
 * builds, and Close finds the panel by its name. The show methods then add buttons whose handlers
 * call back into this object, so it must outlive the panel. Starting a new profile sets the
 * damaged file aside and loads the main menu again.
 */
#include "view/ProfileProblemPanel.h"

#include <optional>

#include "engine/DebugLog.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "model/GameException.h"
#include "profile/DataUser.h"
#include "text/Translate.h"
#include "view/UIView.h"

namespace truco {

namespace {

// The alpha of 0.72 leaves the scene behind dimly visible.
constexpr engine::Color SHADE{0, 0, 0, 0.72f};
constexpr engine::Color BOX{0.07f, 0.11f, 0.19f, 1};
constexpr engine::Color BUTTON{0.95f, 0.78f, 0.25f, 1};
constexpr engine::Color BUTTON_TEXT{0.08f, 0.12f, 0.1f, 1};

}  // namespace

bool ProfileProblemPanel::ShowIfDamaged() {
    const std::optional<std::string> why = DataUser::Damage();
    if (!why) {
        return false;
    }
    // The technical reason goes to the log alone; the player reads the translated message.
    engine::DebugLog::Write("The profile cannot be read: " + *why);
    engine::GameObject& box = MakePanel(Translate::ProfileDamaged());
    // The two centres are 340 apart and each button is 300 wide, which leaves a gap of 40 between
    // them.
    AddButton(box, NEW_PROFILE, Translate::NewProfile(), -170).Button()->handler =
        [this](engine::GameObject&) { StartNewProfile(); };
    AddButton(box, BACK, Translate::Back(), 170).Button()->handler = [this](engine::GameObject&) {
        PlayClick();
        Close();
    };
    return true;
}

bool ProfileProblemPanel::ShowIfUnsaved() {
    const std::optional<std::string> why = DataUser::TakeSaveFailure();
    if (!why) {
        return false;
    }
    engine::DebugLog::Write("The profile cannot be saved: " + *why);
    engine::GameObject& box = MakePanel(Translate::ProfileNotSaved());
    AddButton(box, OK, "OK", 0).Button()->handler = [this](engine::GameObject&) {
        PlayClick();
        Close();
    };
    return true;
}

// Asking has an effect: with a damaged profile the panel opens, so a caller needs only to stop
// when this is false.
bool ProfileProblemPanel::ProfileUsable() {
    return !ShowIfDamaged();
}

// Returns the inner box, not the shade around it, so that the buttons land inside the box.
engine::GameObject& ProfileProblemPanel::MakePanel(const std::string& message) {
    Close();
    engine::GameObject& panel = GetEngine().SceneRoot().AddChild(std::string(PANEL));
    // Anchors at opposite corners with no extra size stretch the shade over its whole parent.
    panel.rect.anchorMin = {0, 0};
    panel.rect.anchorMax = {1, 1};
    panel.rect.size = {0, 0};
    panel.AddImage().color = SHADE;

    engine::GameObject& box = panel.AddChild("boxProfileProblem");
    box.rect.size = {780, 360};
    box.AddImage().color = BOX;

    engine::GameObject& text = box.AddChild(std::string(TEXT));
    text.rect.size = {720, 220};
    text.rect.position = {0, 55};
    engine::TextPart& part = text.AddText();
    part.value = message;
    part.size = 27;
    part.color = engine::Color::White();
    // A long translation may shrink from size 27 down to 16 to stay inside the box.
    part.bestFit = true;
    part.minSize = 16;
    return box;
}

// Returns the button without a handler, which the caller must attach. The caption is named after
// it, as in "txtbtnProfileOk".
engine::GameObject& ProfileProblemPanel::AddButton(engine::GameObject& box, std::string_view name,
                                                   const std::string& label, float x) {
    engine::GameObject& button = box.AddChild(std::string(name));
    button.rect.size = {300, 66};
    button.rect.position = {x, -115};
    button.AddImage().color = BUTTON;
    button.AddButton();
    engine::GameObject& caption = button.AddChild("txt" + std::string(name));
    caption.rect.anchorMin = {0, 0};
    caption.rect.anchorMax = {1, 1};
    caption.rect.size = {-16, 0};
    engine::TextPart& part = caption.AddText();
    part.value = label;
    part.size = 26;
    part.bold = true;
    part.color = BUTTON_TEXT;
    part.bestFit = true;
    part.wrap = false;
    return button;
}

// The damaged file goes aside and the menu starts again, which makes the new profile.
void ProfileProblemPanel::StartNewProfile() {
    PlayClick();
    try {
        DataUser::SetDamagedAside();
    } catch (const GameException& failure) {
        engine::DebugLog::Write(std::string("The damaged profile stays where it is: ") +
                                failure.what());
        // On failure the panel stays open and the menu is not reloaded, so the player can try
        // again or go back.
        return;
    }
    Close();
    View().LoadScene(UIView::SCENE_MAIN_MENU);
}

// Does nothing when no panel is open, which lets MakePanel call it every time.
void ProfileProblemPanel::Close() {
    if (engine::GameObject* open = GetEngine().Find(PANEL)) {
        GetEngine().Destroy(*open);
    }
}

}  // namespace truco
