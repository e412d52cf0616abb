/*
 * Writes the fixed texts of the two tables and sets the effects button from the saved setting,
 * with the single-player table adding its own texts and setup on top of the shared ones.
 */
#include "engine/ButtonPart.h"
#include "engine/GameObject.h"
#include "view/UIView.h"
#include "view/UIViewTexts.h"

namespace truco {

void UIView::UpdateGameScene() {
    UpdateTableTexts(true);
    UpdateSingleTable();
}

void UIView::UpdateGameMultScene() {
    UpdateTableTexts(false);
}

void UIView::UpdateTableTexts(bool singlePlayer) {
    for (const auto& entry : screen_texts::BOTH_TABLES) {
        Find(entry.Object).SetText(entry.Text());
    }
    if (singlePlayer) {
        for (const auto& entry : screen_texts::SINGLE_TABLE) {
            Find(entry.Object).SetText(entry.Text());
        }
    }
    UpdateSfxButton();
}

// With the effects off in the configuration the table cannot switch them on.
void UIView::UpdateSfxButton() {
    // Only the value 1 counts as on; with any other value the button shows the off icon and takes
    // no clicks.
    bool effectsOn = _statusSFX == 1;
    Find("imgBtnSfx").SetSprite(effectsOn ? "Icons/musicOn" : "Icons/musicOff");
    Find("btnSfx").AddButton().interactable = effectsOn;
}

}  // namespace truco
