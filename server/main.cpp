/*
 * Reads the options from the command line or a file into a ServerConfig and hands it to
 * ServerMain::Run, whose result becomes the exit code. Many options are bound straight to config
 * fields. The listen address, the paths, the log level and the times go through local variables
 * first and take effect only after parsing, so a new option of that kind needs both its add_option
 * call and its copy before Run.
 */
#include <spdlog/spdlog.h>

#include <CLI/CLI.hpp>
#include <string>

#include "ServerConfig.h"
#include "ServerMain.h"

namespace {

// Writes to the config only once both parts are accepted, so a refusal leaves it as it was.
// "[::1]:80" becomes host "::1" and port 80.
bool SplitListen(const std::string& listen, truco::server::ServerConfig& config) {
    // The last colon is the one before the port; an IPv6 host has colons of its own.
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    std::string host = listen.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const int port = std::stoi(listen.substr(colon + 1));
    // This has to come before the cast to unsigned short, which would turn 65536 into 0. Port 0
    // itself is accepted.
    if (port < 0 || port > 65535) {
        return false;
    }
    config.listenHost = host;
    config.listenPort = static_cast<unsigned short>(port);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    truco::server::ServerConfig config;
    CLI::App app{"truco-db: the realtime JSON-tree database of the game's online matches"};
    app.set_config("--config", "", "a file of these options (name = value lines)");
    std::string listen = "127.0.0.1:8765";
    std::string dataDir;
    std::string rulesFile = TRUCO_DEFAULT_RULES;
    std::string keyFile;
    std::string portFile;
    std::string logLevel = "info";
    // These start from the config's own defaults, so an option left out copies the same number
    // back after parsing. That holds only while the config's durations count milliseconds.
    long long readMs = config.readTimeout.count();
    long long writeMs = config.writeTimeout.count();
    long long idleMs = config.idleTimeout.count();
    long long storeDeadlineMs = config.storeDeadline.count();
    app.add_option("--listen", listen, "address and port to serve (loopback by default)");
    app.add_option("--data-dir", dataDir, "folder of the store and the signing key")->required();
    // The check runs on a path that was given; the built-in default is not tested here.
    app.add_option("--rules", rulesFile, "the access rules file")->check(CLI::ExistingFile);
    app.add_option("--threads", config.threads, "threads serving connections")
        ->check(CLI::Range(1u, 256u));
    app.add_option("--store", config.store, "where the tree is kept")
        ->check(CLI::IsMember({"sqlite", "memory", "redis"}));
    app.add_option("--redis-nodes", config.redisNodes,
                   "with --store redis: host:port of cluster nodes, comma-separated");
    app.add_option("--redis-wait", config.redisWait,
                   "with --store redis: acknowledge a write once a replica has it (true/false)");
    app.add_option("--sqlite-sync", config.sqliteSync,
                   "full: every commit reaches the disk; normal: survives a crash of the process")
        ->check(CLI::IsMember({"full", "normal"}));
    app.add_option("--key-file", keyFile,
                   "the signing key (made when absent; default: in the data folder)");
    app.add_option("--port-file", portFile, "write the port served to this file once listening");
    app.add_option("--writer-threads", config.writerThreads, "threads waiting on commits")
        ->check(CLI::Range(1u, 1024u));
    app.add_option("--max-connections", config.maxConnections, "connections served at once");
    app.add_option("--max-body-bytes", config.maxBodyBytes, "largest request body");
    app.add_option("--read-timeout-ms", readMs, "time to read a connection's first request");
    app.add_option("--write-timeout-ms", writeMs, "time to write an answer");
    app.add_option("--idle-timeout-ms", idleMs,
                   "time a kept-alive connection may wait for its next request");
    // The range refuses zero and negative times and stops at 600000 ms, ten minutes.
    app.add_option("--store-deadline-ms", storeDeadlineMs,
                   "time a request's calls to the store may take, failovers included")
        ->check(CLI::Range(1LL, 600000LL));
    app.add_option("--user-rate", config.userRate, "requests a second per user");
    app.add_option("--user-burst", config.userBurst, "requests at once per user");
    app.add_option("--address-rate", config.addressRate, "requests a second per address");
    app.add_option("--address-burst", config.addressBurst, "requests at once per address");
    app.add_option("--sign-up-rate", config.signUpRate, "sign-ups a second per address");
    app.add_option("--sign-up-burst", config.signUpBurst, "sign-ups at once per address");
    app.add_option("--trusted-proxy", config.trustedProxies,
                   "address of a load balancer in front, whose X-Forwarded-For names the client "
                   "for the per-address limits (repeat or join with commas)")
        ->delimiter(',');
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "critical", "off"}));
    // Returns from main on --help or a bad option, so nothing below runs on half-read options.
    CLI11_PARSE(app, argc, argv);

    // Comes before the log level is set, so the message appears even with --log-level off.
    if (!SplitListen(listen, config)) {
        spdlog::critical("--listen takes host:port, not {}", listen);
        return 2;
    }
    // spdlog's from_str answers "off" for a name it does not know; the check on --log-level keeps
    // a misspelt level from silencing the log.
    spdlog::set_level(spdlog::level::from_str(logLevel));
    config.dataDir = dataDir;
    config.rulesFile = rulesFile;
    config.keyFile = keyFile;
    config.readTimeout = std::chrono::milliseconds(readMs);
    config.writeTimeout = std::chrono::milliseconds(writeMs);
    config.idleTimeout = std::chrono::milliseconds(idleMs);
    config.storeDeadline = std::chrono::milliseconds(storeDeadlineMs);
    return truco::server::ServerMain::Run(config, portFile);
}
