#pragma once

#include <string>

namespace truco {

class OnlineConnection;

// A device nobody sits at: it signs in, creates or joins the named private room (or, with no
// name, enters a public room with a free seat or opens one), waits for the room to fill, and
// plays its seat of the whole match with the computer opponent, through the same session, match
// driver and profile as a person's device. For tests, demos and load.
class AutoplayDevice {
  public:
    struct Options {
        // Empty: a public room.
        std::string RoomName;
        std::string Password = "autoplay";
        bool Create = false;
        // Seconds of the real clock after which the device gives up.
        double GiveUpAfter = 1800;
    };

    // 0 when the match was played to its end and the room removed; the outcome is printed.
    static int Run(OnlineConnection& online, const Options& options);
};

}  // namespace truco
