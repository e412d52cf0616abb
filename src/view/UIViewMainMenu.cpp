#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "view/UIView.h"
#include "view/UIViewTexts.h"

namespace truco {

// The music keeps the state the scene gives it on the very first start; from then on it
// follows the setting each time the main menu is shown.
void UIView::UpdateMainMenuScene() {
    bool musicKeyPresent = false;
    ReadSettings(musicKeyPresent);
    if (musicKeyPresent) {
        Find("MusicSource").AddAudio().SetMute(_statusMusic == 0);
    }
    for (const auto& entry : screen_texts::MAIN_MENU) {
        Find(entry.Object).SetText(entry.Text());
    }
    for (const auto& entry : screen_texts::MAIN_MENU_CALLS) {
        Find(entry.Object).SetText(entry.Text() + " !");
    }
}

}  // namespace truco
