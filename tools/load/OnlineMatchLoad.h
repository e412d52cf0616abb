#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace truco::load {

// Real online matches against a truco-db: every match is four devices as the game makes them
// (the session over the game's HTTP database client, the match driver, the computer at the
// seat), signed in, seated in a public room and playing on the real clock. Each move is timed
// from the moment its seat made it to the moment each of the three other devices applied it,
// and every request of the devices is timed on its own, so that a slow server shows apart
// from the game's own polling pace.
class OnlineMatchLoad {
  public:
    struct Settings {
        std::string server = "http://127.0.0.1:8765";
        std::size_t matches = 10;
        double spread = 10;         // the matches' sign-ins spread over these seconds
        double warmup = 20;         // seconds of play, once all are seated, before figures count
        double seconds = 120;       // the window whose moves are timed
        double grace = 15;          // more play for the window's last moves to reach everybody
        double setupTimeout = 180;  // a match not seated by then is given up
        std::string label;
    };

    // Adds the "matches" command; the function returned runs it, once parsed, and gives the
    // exit code (nothing when another command was chosen).
    static std::function<std::optional<int>()> AddCommand(CLI::App& app);

    static int Run(const Settings& settings);
};

}  // namespace truco::load
