#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// An on/off switch. Toggles that share a group name behave as radio buttons: turning one on
// turns the others off, and clicking the one that is on leaves it on. The child named by
// checkmark is shown while the toggle is on. Every change of value calls onValueChanged (or the
// handler set in code), also when the value is set in code, unless set without notification.
class TogglePart {
  public:
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    bool interactable = true;
    std::string group;
    std::string checkmark = "Checkmark";
    std::string onValueChanged;
    std::string argument;
    std::function<void(GameObject& toggle, bool isOn)> handler;

  private:
    friend class GameObject;
    void Set(bool on, bool notify);

    GameObject* owner_ = nullptr;
    bool isOn_ = false;
};

}  // namespace engine
