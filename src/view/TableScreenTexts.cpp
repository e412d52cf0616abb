#include "engine/ButtonPart.h"
#include "engine/GameObject.h"
#include "view/TableScreen.h"
#include "view/UIView.h"
#include "view/UIViewTexts.h"

namespace truco {

bool TableScreen::Shows(int scene) const {
    return scene == UIView::SCENE_GAME_SINGLE || scene == UIView::SCENE_GAME_MULT;
}

// Both tables show the same fixed texts; the single-player one also seats the person and the
// computer players at once, while the multiplayer one waits for its room.
void TableScreen::Fill(int scene) {
    const bool singlePlayer = scene == UIView::SCENE_GAME_SINGLE;
    UpdateTableTexts(singlePlayer);
    if (singlePlayer) {
        UpdateSingleTable();
    }
}

std::vector<std::string_view> TableScreen::ObjectNames(int scene) const {
    std::vector<std::string_view> names;
    for (const auto& entry : screen_texts::BOTH_TABLES) {
        names.push_back(entry.Object);
    }
    if (scene == UIView::SCENE_GAME_SINGLE) {
        for (const auto& entry : screen_texts::SINGLE_TABLE) {
            names.push_back(entry.Object);
        }
    }
    names.insert(names.end(), {"imgBtnSfx", "btnSfx"});
    return names;
}

void TableScreen::UpdateTableTexts(bool singlePlayer) {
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
void TableScreen::UpdateSfxButton() {
    bool effectsOn = View().StatusSFX() == 1;
    Find("imgBtnSfx").SetSprite(effectsOn ? "Icons/musicOn" : "Icons/musicOff");
    Find("btnSfx").AddButton().interactable = effectsOn;
}

}  // namespace truco
