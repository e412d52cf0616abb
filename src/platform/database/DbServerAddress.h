#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace truco {

// Where the game finds its database server, a setting of the deployment. The first of these
// that is given wins: the --server option, the TRUCO_SERVER environment variable, the "server"
// entry of the settings file server.json, and last the truco-db on this machine.
struct DbServerAddress {
    static constexpr const char* DEFAULT = "http://127.0.0.1:8765";
    static constexpr const char* ENVIRONMENT_VARIABLE = "TRUCO_SERVER";
    static constexpr const char* SETTINGS_FILE = "server.json";

    std::string Url;     // "http://host:port" or "https://host", without a trailing slash
    std::string Source;  // which setting gave it, for messages

    // environmentValue: the variable's value, or nullptr when it is not set. A bad address, or
    // a settings file that cannot be read as one, throws std::invalid_argument saying where.
    static DbServerAddress Resolve(const std::optional<std::string>& option,
                                   const char* environmentValue,
                                   const std::filesystem::path& settingsFile);

    // Why the text is not a server address (only http and https, a host, perhaps a port; no
    // path, query or credentials), or nothing when it is one.
    static std::optional<std::string> Problem(const std::string& url);
};

}  // namespace truco
