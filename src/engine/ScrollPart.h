#pragma once

#include <string>

namespace engine {

// A scrolled view: the object clips what is drawn below it to its own rectangle, and its child
// named content moves up and down (or sideways) by the mouse wheel, within the content's extent.
struct ScrollPart {
    std::string content = "Content";
    bool vertical = true;
    float offset = 0;      // design units scrolled from the start
    float wheelStep = 60;  // design units per notch of the wheel
};

}  // namespace engine
