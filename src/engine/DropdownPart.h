#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A list of options of which one is chosen. The child named by caption shows the chosen option's
// text. A click opens the list below the object; a click on an option chooses it and closes the
// list; a click anywhere else closes it. A change of value calls onValueChanged (or the handler).
class DropdownPart {
  public:
    int Value() const { return value_; }
    // Chooses an option (clamped to the options there are) and notifies when it changed.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);

    const std::vector<std::string>& Options() const { return options_; }
    void SetOptions(std::vector<std::string> options);
    void SetOptionText(int index, std::string text);
    // Writes the chosen option's text into the caption object.
    void RefreshShownValue();

    bool IsExpanded() const { return expanded_; }
    void SetExpanded(bool expanded) { expanded_ = expanded; }

    bool interactable = true;
    std::string caption = "Label";
    std::string onValueChanged;
    std::string argument;
    std::function<void(GameObject& dropdown, int value)> handler;

  private:
    friend class GameObject;
    void Set(int value, bool notify);

    GameObject* owner_ = nullptr;
    std::vector<std::string> options_;
    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace engine
