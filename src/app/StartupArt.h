#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Sprites.h"

namespace engine {
class Engine;
}

namespace truco {

// The pictures of the first screen, drawn on a worker thread while the window opens (creating
// the renderer takes far longer than drawing them), so that the first frame finds them ready.
// Once the first frame is shown the same worker goes on with pictures asked for in advance (the
// deck the player plays with), so that the table does not stop to draw them. A picture asked
// for before the worker got to it is drawn on the spot instead; one the worker is drawing is
// waited for. Both threads write text on the pictures through the font library, which takes
// engine::FontLibrary's lock for every call.
class StartupArt {
  public:
    explicit StartupArt(engine::Sprites::Generator generate);
    // Stops the worker after the picture in hand; what it has drawn is still handed out.
    ~StartupArt();

    StartupArt(const StartupArt&) = delete;
    StartupArt& operator=(const StartupArt&) = delete;

    // Starts drawing every picture the loaded scene names, and answers the engine's pictures
    // from here from now on.
    void Begin(engine::Engine& engine);
    // Waits until every picture Begin started is drawn.
    void AwaitFirstScreen();
    // Draws these pictures on the worker too, after those of the first screen.
    void DrawLater(const std::vector<std::string>& paths);

    // Every picture of the deck the player has chosen, from the stored profile: its faces and
    // its backs.
    static std::vector<std::string> PicturesOfTheDeckInUse();

  private:
    struct Drawn;
    std::shared_ptr<Drawn> _drawn;
};

}  // namespace truco
