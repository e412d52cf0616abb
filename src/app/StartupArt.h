#pragma once

#include <memory>
#include <string_view>

#include "engine/Sprites.h"

namespace engine {
class Engine;
}

namespace truco {

// The pictures of the first screen, drawn on a worker thread while the window opens (creating
// the renderer takes far longer than drawing them), so that the first frame finds them ready.
// Pictures the first screen does not name are drawn when asked for, as before. The worker is
// done before the first frame draws any text: the art and the window share the font library,
// which is not safe to use from two threads at once.
class StartupArt {
  public:
    explicit StartupArt(engine::Sprites::Generator generate);
    ~StartupArt();

    StartupArt(const StartupArt&) = delete;
    StartupArt& operator=(const StartupArt&) = delete;

    // Starts drawing every picture the loaded scene names, and answers the engine's pictures
    // from here from now on.
    void Begin(engine::Engine& engine);
    // Waits until the worker has drawn what Begin started.
    void AwaitFirstScreen();

  private:
    struct Drawn;
    std::shared_ptr<Drawn> _drawn;
};

}  // namespace truco
