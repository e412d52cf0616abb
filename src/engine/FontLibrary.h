#pragma once

#include <mutex>

namespace engine {

// The font library (SDL_ttf over FreeType) is not safe to use from two threads at once, and the
// game uses it from two: the window writes its texts on the main thread while the generated art
// may be drawing on its worker. Every call into the library, from opening a face to closing it,
// holds this lock; each holds it only for that call, so neither side waits for long.
class FontLibrary {
  public:
    static std::mutex& Lock();
};

}  // namespace engine
