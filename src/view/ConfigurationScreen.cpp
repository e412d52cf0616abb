/*
 * Shows the stored settings on the configuration screen and writes the player's changes back
 * through the view. Fill writes the texts, then sets the language list and the pairs of toggles
 * from the stored values without notifying. The Change handlers go the other way: they read the
 * widgets and call the view's setters. ChangeLanguage also runs Fill again so that the texts
 * appear in the new language.
 */
#include "view/ConfigurationScreen.h"

#include <string>
#include <vector>

#include "engine/DropdownPart.h"
#include "engine/GameObject.h"
#include "engine/TogglePart.h"
#include "model/GameException.h"
#include "text/Translate.h"
#include "view/ScreenOperations.h"
#include "view/UIView.h"
#include "view/UIViewTexts.h"

namespace truco {

namespace {

// Turns a missing list part into an exception naming the object, so callers can use the reference
// without a null check.
engine::DropdownPart& LanguageList(engine::GameObject& object) {
    engine::DropdownPart* list = object.Dropdown();
    if (list == nullptr) {
        throw GameException("The object " + object.Name() + " is not a list.");
    }
    return *list;
}

engine::TogglePart& ToggleOf(engine::GameObject& object) {
    engine::TogglePart* toggle = object.Toggle();
    if (toggle == nullptr) {
        throw GameException("The object " + object.Name() + " is not a toggle.");
    }
    return *toggle;
}

}  // namespace

bool ConfigurationScreen::Shows(int scene) const {
    return scene == UIView::SCENE_CONFIGURATION;
}

void ConfigurationScreen::RegisterOperations(ScreenOperations& operations) {
    operations.Add("ChangeLanguage", *this, &ConfigurationScreen::ChangeLanguage);
    operations.Add("ChangeStatusMusic", *this, &ConfigurationScreen::ChangeStatusMusic);
    operations.Add("ChangeStatusSFX", *this, &ConfigurationScreen::ChangeStatusSFX);
    operations.Add("ChangeStatusTypeDeck", *this, &ConfigurationScreen::ChangeStatusTypeDeck);
    operations.Add("ChangeStatusOpponents", *this, &ConfigurationScreen::ChangeStatusOpponents);
}

std::vector<std::string_view> ConfigurationScreen::ObjectNames(int /*scene*/) const {
    std::vector<std::string_view> names;
    // Taken from the same table Fill writes its texts from, so an entry added there is listed here
    // as well.
    for (const auto& entry : screen_texts::CONFIGURATION) {
        names.push_back(entry.Object);
    }
    names.insert(names.end(),
                 {"textNumberVersion", "Dropdown", "ToggleOnMusic", "ToggleOffMusic",
                  "ToggleOnEffects", "ToggleOffEffects", "ToggleCleanDeck", "ToggleDirtyDeck",
                  "ToggleClassicOpponents", "ToggleExpertOpponents"});
    return names;
}

// Top to bottom as the settings stand, each pair of choices left to right, then back.
std::vector<std::string> ConfigurationScreen::FocusOrder(int /*scene*/) const {
    return {"Dropdown",
            "ToggleOnMusic",
            "ToggleOffMusic",
            "ToggleOnEffects",
            "ToggleOffEffects",
            "ToggleDirtyDeck",
            "ToggleCleanDeck",
            "ToggleClassicOpponents",
            "ToggleExpertOpponents",
            "*",
            "btnBack"};
}

void ConfigurationScreen::Fill(int /*scene*/) {
    for (const auto& entry : screen_texts::CONFIGURATION) {
        Find(entry.Object).SetText(entry.Text());
    }
    Find("textNumberVersion").SetText(View().NumberVersion());

    engine::GameObject& dropdown = Find("Dropdown");
    engine::DropdownPart& list = LanguageList(dropdown);
    // Checked before an option is written, since the loop below sets one option for each language
    // name. Extra options are allowed and keep their text.
    if (list.Options().size() < screen_texts::LANGUAGE_NAMES.size()) {
        throw GameException("The language list needs " +
                            std::to_string(screen_texts::LANGUAGE_NAMES.size()) + " options.");
    }
    // The index must be from 0 to LANGUAGE_COUNT - 1. A stored value outside that range stops the
    // filling here, before the list and the toggles are set.
    int language = View().CurrentLanguage();
    if (language < 0 || language >= Translate::LANGUAGE_COUNT) {
        throw GameException("Invalid language.");
    }
    for (std::size_t i = 0; i < screen_texts::LANGUAGE_NAMES.size(); ++i) {
        list.SetOptionText(static_cast<int>(i), screen_texts::LANGUAGE_NAMES[i]());
    }
    // Setting the value with notification would report a language change that the player did not
    // make.
    list.SetValueWithoutNotify(language);
    // The option texts were just replaced, so the caption has to be redrawn even when the selected
    // index stays the same.
    list.RefreshShownValue();

    // The pairs of toggles are set without notification: filling the screen is not a change of
    // the player's mind, and the handlers would store what was just read.
    const int music = View().StatusMusic();
    const int effects = View().StatusSFX();
    const int typeDeck = View().StatusTypeDeck();
    // Exactly 1 means on; any other stored value shows as off. The two toggles get opposite
    // states, so one of the pair is lit whatever was stored.
    ToggleOf(Find("ToggleOnMusic")).SetIsOnWithoutNotify(music == 1);
    ToggleOf(Find("ToggleOffMusic")).SetIsOnWithoutNotify(music != 1);
    ToggleOf(Find("ToggleOnEffects")).SetIsOnWithoutNotify(effects == 1);
    ToggleOf(Find("ToggleOffEffects")).SetIsOnWithoutNotify(effects != 1);
    ToggleOf(Find("ToggleCleanDeck")).SetIsOnWithoutNotify(typeDeck == 1);
    ToggleOf(Find("ToggleDirtyDeck")).SetIsOnWithoutNotify(typeDeck != 1);
    // Any value other than OPPONENTS_EXPERT shows as the classic opponents.
    const bool expert = View().StatusOpponents() == UIView::OPPONENTS_EXPERT;
    ToggleOf(Find("ToggleExpertOpponents")).SetIsOnWithoutNotify(expert);
    ToggleOf(Find("ToggleClassicOpponents")).SetIsOnWithoutNotify(!expert);
}

void ConfigurationScreen::ChangeLanguage() {
    engine::DropdownPart& list = LanguageList(Find("Dropdown"));
    int chosen = list.Value();
    // Choosing the current language again neither stores it nor refills the screen.
    if (chosen == View().CurrentLanguage()) {
        return;
    }
    if (chosen < 0 || chosen >= static_cast<int>(list.Options().size())) {
        throw GameException("Invalid options for language.");
    }
    // The language is stored before Fill runs, because Fill reads it back from the view for the
    // list and looks up the texts again.
    View().SetLanguage(chosen);
    Fill(UIView::SCENE_CONFIGURATION);
}

void ConfigurationScreen::ChangeStatusMusic() {
    // The on toggle alone decides; its partner is taken to be the opposite and is not read.
    View().SetStatusMusic(ToggleOf(Find("ToggleOnMusic")).IsOn() ? 1 : 0);
}

void ConfigurationScreen::ChangeStatusSFX() {
    View().SetStatusSFX(ToggleOf(Find("ToggleOnEffects")).IsOn() ? 1 : 0);
}

void ConfigurationScreen::ChangeStatusTypeDeck() {
    // Each choice is stored when its own toggle is on. With neither on, the setting stays as it
    // was; with both on, the clean deck wins because its 1 is written last.
    if (ToggleOf(Find("ToggleDirtyDeck")).IsOn()) {
        View().SetStatusTypeDeck(0);
    }
    if (ToggleOf(Find("ToggleCleanDeck")).IsOn()) {
        View().SetStatusTypeDeck(1);
    }
}

void ConfigurationScreen::ChangeStatusOpponents() {
    // Same scheme as for the deck: with both toggles on, the expert opponents are stored last and
    // win.
    if (ToggleOf(Find("ToggleClassicOpponents")).IsOn()) {
        View().SetStatusOpponents(UIView::OPPONENTS_CLASSIC);
    }
    if (ToggleOf(Find("ToggleExpertOpponents")).IsOn()) {
        View().SetStatusOpponents(UIView::OPPONENTS_EXPERT);
    }
}

}  // namespace truco
