/*
 * Edits a one-line UTF-8 text. SetText, which works without focus, and Type both go through
 * Append, so the text holds only whole, valid characters; CountCharacters and Backspace rely on
 * that to find character borders by lead bytes alone. Changes are reported by calling the
 * onValueChanged operation, the end of editing by the handler or else onEndEdit, and neither
 * happens without an owner that has an engine.
 */
#include "engine/InputFieldPart.h"

#include "engine/Engine.h"

namespace engine {

namespace {

// One character decoded from UTF-8: its code point and the bytes it takes, or 0 bytes for a
// sequence that is no character (broken, overlong, a surrogate, beyond U+10FFFF).
struct Decoded {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

Decoded DecodeAt(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start overlong forms, and
    // 0xF5 upwards would pass U+10FFFF.
    std::size_t length = lead < 0x80   ? 1
                         : lead < 0xC2 ? 0
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                         : lead < 0xF5 ? 4
                                       : 0;
    if (length == 0 || i + length > s.size()) {
        return {};
    }
    // The shift leaves the lead byte's payload bits: for two bytes 0x7F >> 2 is 0x1F, so C3 A9
    // gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return {};
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length: the smallest code point that needs that many bytes.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    bool overlong = cp < kSmallest[length];
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) {
        return {};
    }
    return {cp, length};
}

// Line breaks, tabs, escapes and the other control characters (C0, DEL, C1 such as U+0085
// NEXT LINE, the line and paragraph separators) never enter the one-line text.
bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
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
    std::size_t count = CountCharacters(text_);
    std::size_t i = 0;
    while (i < utf8.size()) {
        Decoded c = DecodeAt(utf8, i);
        bool usable = c.length > 0 && !IsControl(c.codePoint);
        // A limit of 0 means no limit; characters past a limit are dropped, and those before it
        // stay.
        if (usable && (characterLimit == 0 || count < characterLimit)) {
            text_.append(utf8.substr(i, c.length));
            ++count;
            changed = true;
        }
        // A broken sequence is skipped a byte at a time, so the next character still counts.
        i += c.length > 0 ? c.length : 1;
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
    // Steps back over continuation bytes to the lead byte, so a character of several bytes goes as
    // one.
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
    // Cleared first, so a second EndEdit reached from the calls below returns at once and the end
    // is reported once.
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
        // Copies keep the callable and the text alive and unchanged if the handler replaces itself
        // or edits the field.
        auto call = handler;
        std::string value = text_;
        engine.Guarded("input handler", &self, [&] { call(self, value); });
    } else {
        engine.CallOperation(onEndEdit, self, argument);
    }
}

std::string InputFieldPart::DisplayText() const {
    // One star per character, not per byte.
    std::string shown = password ? std::string(CountCharacters(text_), '*') : text_;
    if (focused_) {
        shown += '|';
    }
    return shown;
}

}  // namespace engine
