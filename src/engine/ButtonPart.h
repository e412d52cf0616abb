#pragma once

#include <functional>
#include <string>

#include "engine/Color.h"

namespace engine {

class GameObject;

// A clickable object. The click calls the operation named onClick (registered with the engine's
// operations by the view), with the object named by argument ("self" for the button itself),
// or the handler set in code, which wins over the name. The normal colour tints the object's
// image while the button is interactable, the pressed colour while it is held down, the
// disabled colour while it is not interactable.
struct ButtonPart {
    bool interactable = true;
    Color normalColor = Color::White();
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};  // while a finger or the mouse holds it
    std::string onClick;
    std::string argument;
    std::function<void(GameObject& button)> handler;
};

}  // namespace engine
