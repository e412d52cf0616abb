/*
 * Applies a new value before telling anyone, so a nested call with the same value returns at once.
 * The group is informed before the handler, and even when notification is off.
 */
#include "engine/TogglePart.h"

#include "engine/Engine.h"

namespace engine {

void TogglePart::SetIsOn(bool on) {
    Set(on, true);
}

void TogglePart::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void TogglePart::Set(bool on, bool notify) {
    if (isOn_ == on) {
        return;
    }
    isOn_ = on;
    Engine* engine = owner_ != nullptr ? owner_->GetEngine() : nullptr;
    if (engine == nullptr) {
        return;
    }
    if (on && !group.empty()) {
        engine->GroupToggleChanged(*owner_);
    }
    if (!notify) {
        return;
    }
    GameObject& self = *owner_;
    if (handler) {
        // The copy keeps the callable alive if it replaces the toggle's handler while running.
        auto call = handler;
        engine->Guarded("toggle handler", &self, [&] { call(self, on); });
    } else if (!onValueChanged.empty()) {
        engine->CallOperation(onValueChanged, self, argument);
    }
}

}  // namespace engine
