/*
 * Turns a configuration into a running server and an exit status. Run prepares the data folder,
 * loads the rules and the key, opens the chosen store and gives them to the request handler, which
 * the HTTP server then calls for its sessions. Each object is declared after the ones it is given,
 * so they are destroyed in the reverse order.
 */
#include "ServerMain.h"

#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "auth/KeyFile.h"
#include "auth/TokenSigner.h"
#include "http/HttpServer.h"
#include "http/Metrics.h"
#include "http/RequestHandler.h"
#include "rules/AccessRules.h"
#include "store/MemoryStore.h"
#include "store/RedisStore.h"
#include "store/SqliteStore.h"

namespace truco::server {
namespace {

// Any name other than "memory" and "redis" ends at SQLite, with its file in the data folder.
std::unique_ptr<Store> OpenStore(const ServerConfig& config) {
    if (config.store == "memory") {
        return std::make_unique<MemoryStore>();
    }
    if (config.store == "redis") {
        RedisStore::Options options;
        std::stringstream nodes(config.redisNodes);
        // "a:1,b:2" gives the nodes "a:1" and "b:2"; blanks around a comma would stay in the
        // names.
        for (std::string node; std::getline(nodes, node, ',');) {
            options.nodes.push_back(node);
        }
        options.waitForReplica = config.redisWait;
        return std::make_unique<RedisStore>(options);
    }
    SqliteStore::Options options;
    options.file = config.dataDir / "tree.sqlite3";
    options.synchronous = config.sqliteSync;
    return std::make_unique<SqliteStore>(options);
}

// Written whole and renamed into place, so whoever waits for the file reads a whole port.
void WritePortFile(const std::filesystem::path& file, unsigned short port) {
    const auto temporary = file.string() + ".new";
    {
        // The block closes the stream, and so flushes it, before the file is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        out << port << '\n';
    }
    std::filesystem::rename(temporary, file);
}

}  // namespace

int ServerMain::Run(const ServerConfig& config, const std::filesystem::path& portFile) {
    try {
        // A folder made here is its owner's alone; an operator's own folder keeps its rights.
        if (std::filesystem::create_directories(config.dataDir)) {
            ::chmod(config.dataDir.c_str(), 0700);
        }
        // The rules and the key come before the store, so a failure in either ends the start with
        // no store opened.
        const auto rules = AccessRules::Load(config.rulesFile);
        const auto keyFile = config.keyFile.empty() ? config.dataDir / "token.key" : config.keyFile;
        bool madeKey = false;
        const TokenSigner signer(KeyFile::LoadOrCreate(keyFile, madeKey));
        if (madeKey) {
            spdlog::info("made a new signing key in {}", keyFile.string());
        }
        auto store = OpenStore(config);
        Metrics metrics;
        RequestHandler handler(config, *store, rules, signer, metrics);
        int status = 0;
        {
            // The block destroys the server, whose destructor waits for the commit pool, before
            // the store is closed under it.
            HttpServer server(config, handler, metrics);
            const auto endpoint = server.Endpoint();
            spdlog::info("truco-db serves {}:{} from {} ({} store, {} threads)",
                         endpoint.address().to_string(), endpoint.port(), config.dataDir.string(),
                         config.store, config.threads);
            // The server listens from its constructor on, so whoever reads the port can connect at
            // once. The port is the endpoint's, since listenPort may be 0.
            if (!portFile.empty()) {
                WritePortFile(portFile, endpoint.port());
            }
            server.Run();
        }
        store->Close();
        spdlog::info("stopped; the store is closed");
        return status;
    } catch (const std::exception& failure) {
        spdlog::critical("truco-db cannot run: {}", failure.what());
        return 1;
    }
}

}  // namespace truco::server
