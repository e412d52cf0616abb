#pragma once

#include <string>

#include "profile/User.h"

namespace truco {

class FirebaseGame;

// How a device takes its seat when the command line names the room: it creates or joins the
// named private room, or, with no name, enters the public room with a free seat that has the
// most players already (so that devices started together meet), and opens a public room of its
// own only after a few looks have found none.
class RoomSeating {
  public:
    struct Choice {
        // Empty: a public room.
        std::string RoomName;
        std::string Password;
        bool Create = false;
    };
    // Looks at the list of rooms that find no public room with a free seat before the device
    // opens one of its own; the random part keeps devices started together from all opening one.
    static constexpr int LOOKS_BEFORE_CREATING = 2;
    static constexpr int EXTRA_LOOKS = 4;
    // Steps a request for a public seat is given to answer before the device looks again, so
    // that it never opens two rooms or takes two seats.
    static constexpr int ASKS_TO_ANSWER = 3;

    RoomSeating(FirebaseGame& session, Choice choice, User profile);

    // One step, about once a second until Seated(): a request for the rooms or for a seat.
    void Ask();
    bool Seated() const;
    bool Public() const { return _choice.RoomName.empty(); }

  private:
    void AskForPublicSeat();

    FirebaseGame& _session;
    Choice _choice;
    User _profile;
    int _emptyLooksLeft;
    int _waitAsks = 0;
};

}  // namespace truco
