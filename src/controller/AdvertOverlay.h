#pragma once

namespace engine {
class Engine;
}

namespace truco {

// What an advertising service needs drawn over the scene by the game itself, for a service
// whose adverts are not drawn by the device (the test adverts). The app installs one beside the
// service it chose; a service that draws its own adverts comes without one.
class AdvertOverlay {
  public:
    virtual ~AdvertOverlay() = default;

    // A scene with an advertising controller started: build what is drawn over it.
    virtual void Attach(engine::Engine& engine) = 0;
    // Every frame: show what the service shows now.
    virtual void Refresh() = 0;
    // The scene goes away with what was built over it.
    virtual void Detach() = 0;
    // Enter or Escape on a full-screen advert: closes it when it may be closed now, as its
    // close button would. Returns whether it closed.
    virtual bool CloseByKey() { return false; }
};

}  // namespace truco
