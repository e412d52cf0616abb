#pragma once

#include "engine/Image.h"

namespace engine {

// What the engine asks of the backend that shows it: the size of the screen in pixels and a
// picture of what it shows now.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // The last drawn frame, straight RGBA, top row first.
    virtual Image CaptureScreen() = 0;
};

}  // namespace engine
