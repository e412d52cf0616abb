#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace truco::server {

// Everything an operator can set, from the command line or the config file.
struct ServerConfig {
    std::string listenHost = "127.0.0.1";
    unsigned short listenPort = 8765;
    std::filesystem::path dataDir;
    std::filesystem::path rulesFile;
    // The signing key's file; empty: "token.key" in the data folder.
    std::filesystem::path keyFile;
    std::string store = "sqlite";
    std::string sqliteSync = "full";
    // The Redis Cluster's nodes to start from ("host:port,host:port"), and whether a write is
    // acknowledged only once a replica has it.
    std::string redisNodes = "127.0.0.1:7000";
    bool redisWait = true;
    unsigned threads = 4;
    // Threads that may wait on the store's commits; many commits waiting together share one
    // sync of the disk.
    unsigned writerThreads = 256;
    std::size_t maxConnections = 20000;

    std::size_t maxBodyBytes = 1024 * 1024;
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxDepth = 32;
    std::size_t maxKeyBytes = 768;

    std::chrono::milliseconds readTimeout{10000};
    std::chrono::milliseconds writeTimeout{10000};
    std::chrono::milliseconds idleTimeout{30000};
    // A request's calls to the store end by then, counted from when its handling began, even
    // while the store waits out a failover: the game gives up on a request after 10 s.
    std::chrono::milliseconds storeDeadline{8000};
    std::chrono::seconds idTokenLifetime{3600};

    // Addresses of the load balancers in front: a request from one of them counts, in the
    // per-address limits, against the client it names last in X-Forwarded-For.
    std::vector<std::string> trustedProxies;

    // Token buckets: requests per second and the burst allowed.
    double userRate = 50;
    double userBurst = 200;
    double addressRate = 2000;
    double addressBurst = 4000;
    double signUpRate = 0.5;
    double signUpBurst = 20;
};

}  // namespace truco::server
