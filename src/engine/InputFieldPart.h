#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// A one-line text entry. A click gives it the keyboard focus; typed and pasted text is added at
// the end, backspace removes the last character, Enter or a click elsewhere ends the edit. The
// child named by textObject shows the text (as asterisks for a password), the child named by
// placeholder shows only while the text is empty. Control characters never enter the text, and
// characterLimit (0: none) caps its length in characters. onValueChanged runs on every change,
// onEndEdit when the edit ends.
class InputFieldPart {
  public:
    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);  // filtered and capped like typed text; notifies

    bool IsFocused() const { return focused_; }

    // Keyboard entry while focused.
    void Type(std::string_view utf8);
    void Backspace();
    void EndEdit();

    std::string DisplayText() const;

    bool interactable = true;
    bool password = false;
    std::size_t characterLimit = 0;
    std::string textObject = "Text";
    std::string placeholder = "Placeholder";
    std::string onValueChanged;
    std::string onEndEdit;
    std::string argument;
    std::function<void(GameObject& field, const std::string& text)> handler;

  private:
    friend class GameObject;
    friend class Engine;
    void Focus() { focused_ = true; }
    bool Append(std::string_view utf8);

    GameObject* owner_ = nullptr;
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
