#pragma once

#include <string>

#include "engine/Color.h"

namespace engine {

struct Image;

enum class FillMethod { Horizontal, Vertical };

// A picture filling the object's rectangle: a sprite looked up by path, or a plain rectangle of
// the tint colour when the path is empty. A tint with alpha 0 makes the image transparent.
struct ImagePart {
    std::string sprite;
    Color color = Color::White();
    float fillAmount = 1;  // 0..1: how much of the picture shows, from the left or the bottom
    FillMethod fillMethod = FillMethod::Horizontal;
    bool preserveAspect = false;
    bool raycastTarget = true;  // an image catches clicks, so a panel blocks what is under it

    // The sprite looked up last, kept so that a frame does not search the registry again.
    const Image* cached = nullptr;
    std::string cachedPath;
};

}  // namespace engine
