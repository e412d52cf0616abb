#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "controller/OnlineServices.h"

namespace truco {

// The game's way to its server: the HTTP clients of the database and of the sign-in, made the
// first time the server answers, and a watcher that asks the server's health address every
// couple of seconds on a thread of its own, so that the game knows whether the server can be
// reached without ever waiting for it on the main thread.
class OnlineConnection {
  public:
    // How long the health address may take to answer, and the pause between two looks.
    static constexpr long HEALTH_TIMEOUT_MS = 2000;
    static constexpr double HEALTH_INTERVAL_SECONDS = 2.0;
    static constexpr const char* HEALTH_PATH = "/healthz";

    // When the first look at the server's health is taken. A window asks after its first frame:
    // the first look loads the HTTP library, whose thirty libraries would otherwise be loaded
    // while the window opens, holding up the window's own libraries and threads.
    enum class Watching { Now, Later };

    // userFile keeps the signed-in user from one start of the game to the next.
    OnlineConnection(std::string serverUrl, std::filesystem::path userFile,
                     Watching watching = Watching::Now);
    ~OnlineConnection();
    OnlineConnection(const OnlineConnection&) = delete;
    OnlineConnection& operator=(const OnlineConnection&) = delete;

    // Starts the looks at the server's health, for a connection made to watch later; once
    // started, calling again does nothing.
    void StartWatching();

    // The services of the online supervisor for this server.
    OnlineServices Services() const;

    // Whether the server's health address answered the last look (false before the first, and
    // so before the watching starts).
    bool Reachable() const;

  private:
    struct Watch;
    struct Clients;

    std::string _serverUrl;
    std::shared_ptr<Watch> _watch;
    std::shared_ptr<Clients> _clients;
};

}  // namespace truco
