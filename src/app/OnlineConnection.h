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

    // userFile keeps the signed-in user from one start of the game to the next.
    OnlineConnection(std::string serverUrl, std::filesystem::path userFile);
    ~OnlineConnection();
    OnlineConnection(const OnlineConnection&) = delete;
    OnlineConnection& operator=(const OnlineConnection&) = delete;

    // The services of the online supervisor for this server.
    OnlineServices Services() const;

    // Whether the server's health address answered the last look (false before the first).
    bool Reachable() const;

  private:
    struct Watch;
    struct Clients;

    std::string _serverUrl;
    std::shared_ptr<Watch> _watch;
    std::shared_ptr<Clients> _clients;
};

}  // namespace truco
