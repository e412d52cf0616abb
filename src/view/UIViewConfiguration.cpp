/*
 * Fills the configuration screen from the settings held in memory and carries the player's changes
 * back. Each change handler reads the widget's present state, updates the field and then writes
 * the settings store. A language change also fills the whole screen again, since its texts depend
 * on the language. Widgets are looked up by name at each use, and one of the wrong kind raises a
 * GameException.
 */
#include <string>
#include <vector>

#include "engine/DropdownPart.h"
#include "engine/GameObject.h"
#include "engine/TogglePart.h"
#include "model/GameException.h"
#include "view/UIView.h"
#include "view/UIViewTexts.h"

namespace truco {

namespace {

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

void UIView::UpdateConfigurationsScene() {
    for (const auto& entry : screen_texts::CONFIGURATION) {
        Find(entry.Object).SetText(entry.Text());
    }
    Find("textNumberVersion").SetText(_numberVersion);

    engine::GameObject& dropdown = Find("Dropdown");
    engine::DropdownPart& list = LanguageList(dropdown);
    // Checked before the renaming loop so that each index it uses has an option; extra options are
    // accepted and keep their text.
    if (list.Options().size() < screen_texts::LANGUAGE_NAMES.size()) {
        throw GameException("The language list needs " +
                            std::to_string(screen_texts::LANGUAGE_NAMES.size()) + " options.");
    }
    int language = CurrentLanguage();
    if (language < 0 || language >= LANGUAGE_COUNT) {
        throw GameException("Invalid language.");
    }
    for (std::size_t i = 0; i < screen_texts::LANGUAGE_NAMES.size(); ++i) {
        list.SetOptionText(static_cast<int>(i), screen_texts::LANGUAGE_NAMES[i]());
    }
    list.SetValueWithoutNotify(language);
    // The options were just renamed, so the caption must be redrawn even when the selected index
    // is unchanged.
    list.RefreshShownValue();

    // The pairs of toggles are set without notification: filling the screen is not a change of
    // the player's mind, and the handlers would store what was just read.
    ToggleOf(Find("ToggleOnMusic")).SetIsOnWithoutNotify(_statusMusic == 1);
    // Only 1 counts as on: a status of 0 clears the first toggle and sets this one, so exactly one
    // of the pair is lit.
    ToggleOf(Find("ToggleOffMusic")).SetIsOnWithoutNotify(_statusMusic != 1);
    ToggleOf(Find("ToggleOnEffects")).SetIsOnWithoutNotify(_statusSFX == 1);
    ToggleOf(Find("ToggleOffEffects")).SetIsOnWithoutNotify(_statusSFX != 1);
    ToggleOf(Find("ToggleCleanDeck")).SetIsOnWithoutNotify(_statusTypeDeck == 1);
    ToggleOf(Find("ToggleDirtyDeck")).SetIsOnWithoutNotify(_statusTypeDeck != 1);
}

void UIView::ChangeLanguage() {
    engine::DropdownPart& list = LanguageList(Find("Dropdown"));
    int chosen = list.Value();
    // Choosing the current language again neither stores nor refills anything.
    if (chosen == CurrentLanguage()) {
        return;
    }
    if (chosen < 0 || chosen >= static_cast<int>(list.Options().size())) {
        throw GameException("Invalid options for language.");
    }
    // The new language must be in place before the refill below, which checks and selects by it.
    _currentLanguage.store(chosen, std::memory_order_relaxed);
    StoreSetting(KEY_LANGUAGE, chosen);
    UpdateConfigurationsScene();
}

void UIView::ChangeStatusMusic() {
    _statusMusic = ToggleOf(Find("ToggleOnMusic")).IsOn() ? 1 : 0;
    StoreSetting(KEY_MUSIC, _statusMusic);
}

void UIView::ChangeStatusSFX() {
    _statusSFX = ToggleOf(Find("ToggleOnEffects")).IsOn() ? 1 : 0;
    StoreSetting(KEY_SFX, _statusSFX);
}

// With neither toggle on the setting stays as it was; with both on, the clean deck (1) wins
// because it is tested last.
void UIView::ChangeStatusTypeDeck() {
    if (ToggleOf(Find("ToggleDirtyDeck")).IsOn()) {
        _statusTypeDeck = 0;
        StoreSetting(KEY_TYPE_DECK, _statusTypeDeck);
    }
    if (ToggleOf(Find("ToggleCleanDeck")).IsOn()) {
        _statusTypeDeck = 1;
        StoreSetting(KEY_TYPE_DECK, _statusTypeDeck);
    }
}

}  // namespace truco
