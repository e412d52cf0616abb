#pragma once

#include "ServerConfig.h"

namespace truco::server {

// Opens the data folder, the key, the rules and the store, serves until told to stop and
// closes the store; the exit status for main.
class ServerMain {
  public:
    static int Run(const ServerConfig& config, const std::filesystem::path& portFile);
};

}  // namespace truco::server
