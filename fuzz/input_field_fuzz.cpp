// Typed and pasted text in an input field (names, room names, passwords): whatever the keyboard
// or the clipboard delivers, the field keeps whole characters only, no controls, within its
// limit. The input is split at 0x01 bytes into typed pieces; a piece starting with 0x02 is
// followed by a backspace; the first byte is the field's limit.
#include "FuzzInput.h"
#include "engine/Engine.h"

namespace {

std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    engine::Engine engine(TRUCO_RESOURCES_DIR);
    engine::GameObject& object = engine.SceneRoot().AddChild("InputFieldName");
    engine::InputFieldPart& field = object.AddInputField();
    field.characterLimit = data[0] % 24;
    field.password = (data[0] & 0x80) != 0;
    std::string_view text = fuzz::Text(data + 1, size - 1);

    auto holds = [&](const std::string& kept) {
        fuzz::Check(fuzz::IsStrictUtf8(kept, false), "a broken sequence or a control kept");
        fuzz::Check(field.characterLimit == 0 || Characters(kept) <= field.characterLimit,
                    "more characters than the limit");
    };
    field.SetText(text);
    holds(field.Text());

    field.SetText("");
    engine.Click(object);
    fuzz::Check(field.IsFocused(), "a click does not give the field the keyboard");
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\x01', start);
        std::string_view piece =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        engine.TypeText(piece);
        if (!piece.empty() && piece[0] == '\x02') {
            engine.PressKey(engine::Key::Backspace);
        }
        holds(field.Text());
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    std::string shown = field.DisplayText();
    fuzz::Check(fuzz::IsStrictUtf8(shown, false), "the field shows what it must not keep");
    return 0;
}
