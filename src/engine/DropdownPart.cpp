/*
 * Holds a list of options and a chosen index, and keeps the caption in step with both. Each way of
 * choosing an option ends in Set, which clamps the index, rewrites the caption and then decides
 * whether to notify. Without an owner the index still changes, but no caption is written and
 * nobody is told.
 */
#include "engine/DropdownPart.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

void DropdownPart::SetValue(int value) {
    Set(value, true);
}

void DropdownPart::SetValueWithoutNotify(int value) {
    Set(value, false);
}

void DropdownPart::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    Set(value_, false);
    RefreshShownValue();
}

void DropdownPart::SetOptionText(int index, std::string text) {
    if (index >= 0 && index < static_cast<int>(options_.size())) {
        options_[static_cast<std::size_t>(index)] = std::move(text);
        RefreshShownValue();
    }
}

void DropdownPart::RefreshShownValue() {
    if (owner_ == nullptr) {
        return;
    }
    GameObject* label = owner_->FindChild(caption);
    if (label == nullptr) {
        return;
    }
    bool inRange = value_ >= 0 && value_ < static_cast<int>(options_.size());
    label->SetText(inRange ? options_[static_cast<std::size_t>(value_)] : std::string());
}

void DropdownPart::Set(int value, bool notify) {
    int last = static_cast<int>(options_.size()) - 1;
    // With three options a value of 7 becomes 2 and -1 becomes 0; an empty list gives 0.
    int clamped = last < 0 ? 0 : std::clamp(value, 0, last);
    bool changed = clamped != value_;
    value_ = clamped;
    RefreshShownValue();
    Engine* engine = owner_ != nullptr ? owner_->GetEngine() : nullptr;
    if (!changed || !notify || engine == nullptr) {
        return;
    }
    GameObject& self = *owner_;
    if (handler) {
        // A copy is called, so the handler may replace itself while it runs.
        auto call = handler;
        engine->Guarded("drop-down handler", &self, [&] { call(self, clamped); });
    } else if (!onValueChanged.empty()) {
        engine->CallOperation(onValueChanged, self, argument);
    }
}

}  // namespace engine
