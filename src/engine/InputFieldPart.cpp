#include "engine/InputFieldPart.h"

#include "engine/Engine.h"

namespace engine {

namespace {

// Length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) {
        return 4;
    }
    if (lead >= 0xE0) {
        return lead < 0xF0 ? 3 : 1;
    }
    if (lead >= 0xC0) {
        return 2;
    }
    return 1;
}

std::size_t CountCharacters(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

}  // namespace

void InputFieldPart::SetText(std::string_view text) {
    text_.clear();
    Append(text);
    if (owner_ != nullptr && owner_->GetEngine() != nullptr) {
        owner_->GetEngine()->CallOperation(onValueChanged, *owner_, argument);
    }
}

bool InputFieldPart::Append(std::string_view utf8) {
    bool changed = false;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = SequenceLength(lead);
        bool whole = i + length <= utf8.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        }
        // Control characters (line breaks, tabs, escapes) and broken sequences never enter
        // the one-line text.
        bool usable = whole && !(length == 1 && (lead < 0x20 || lead == 0x7F || lead >= 0x80));
        if (usable && (characterLimit == 0 || CountCharacters(text_) < characterLimit)) {
            text_.append(utf8.substr(i, length));
            changed = true;
        }
        i += whole ? length : 1;
    }
    return changed;
}

void InputFieldPart::Type(std::string_view utf8) {
    if (!focused_ || !Append(utf8)) {
        return;
    }
    if (owner_ != nullptr && owner_->GetEngine() != nullptr) {
        owner_->GetEngine()->CallOperation(onValueChanged, *owner_, argument);
    }
}

void InputFieldPart::Backspace() {
    if (!focused_ || text_.empty()) {
        return;
    }
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
        --end;
    }
    text_.erase(end);
    if (owner_ != nullptr && owner_->GetEngine() != nullptr) {
        owner_->GetEngine()->CallOperation(onValueChanged, *owner_, argument);
    }
}

void InputFieldPart::EndEdit() {
    if (!focused_) {
        return;
    }
    focused_ = false;
    if (owner_ == nullptr || owner_->GetEngine() == nullptr) {
        return;
    }
    Engine& engine = *owner_->GetEngine();
    if (engine.Focused() == owner_) {
        engine.FocusInput(nullptr);
    }
    GameObject& self = *owner_;
    if (handler) {
        auto call = handler;
        std::string value = text_;
        engine.Guarded("input handler", &self, [&] { call(self, value); });
    } else {
        engine.CallOperation(onEndEdit, self, argument);
    }
}

std::string InputFieldPart::DisplayText() const {
    std::string shown = password ? std::string(CountCharacters(text_), '*') : text_;
    if (focused_) {
        shown += '|';
    }
    return shown;
}

}  // namespace engine
