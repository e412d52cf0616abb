/*
 * Passes a screen's engine access and object lookups on to its view, and plays the click only
 * while sounds are installed.
 */
#include "view/Screen.h"

#include "view/SoundEffects.h"
#include "view/UIView.h"

namespace truco {

engine::Engine& Screen::GetEngine() const {
    return _view.GetEngine();
}

engine::GameObject& Screen::Find(std::string_view name) const {
    return _view.Find(name);
}

void Screen::PlayClick() const {
    if (SoundEffects* effects = SoundEffects::Current()) {
        effects->Click();
    }
}

}  // namespace truco
