#pragma once

#include <optional>

#include "app/RoomSeating.h"

namespace engine {
class Engine;
}

namespace truco {

// An online room named on the command line of a game with a window (or none named, for a
// public room): the game signs in through the main menu's multiplayer button as a person
// would, takes its seat once the lobby is open, and leaves the rest to the lobby, which starts
// the match when the room is full. With --autoplay the computer then plays the seat at the
// table; without, the person does.
class CommandLineRoom {
  public:
    // Seconds between two tries (the button, a request for the rooms or for a seat).
    static constexpr double TRY_EVERY = 1.0;

    // unattended: nobody sits at the window, so the game also closes its adverts itself.
    CommandLineRoom(RoomSeating::Choice choice, bool unattended);

    // After every frame, on the main thread. Once the seat is taken the game is the person's:
    // back on the main menu after the match, it stays there.
    void AfterFrame(engine::Engine& engine);
    bool Seated() const { return _seated; }

  private:
    void CloseAdvert(engine::Engine& engine);

    RoomSeating::Choice _choice;
    bool _unattended;
    std::optional<RoomSeating> _seating;
    double _nextTry = 0;
    bool _seated = false;
};

}  // namespace truco
