/*
 * Polls the server's health address on one thread and publishes the result as an atomic flag,
 * which the main thread reads without waiting. Services() wraps that flag and a connector in
 * closures that share ownership of the state, so they remain usable after the connection is
 * destroyed. The connector makes the HTTP clients on the first call that finds the server
 * reachable, and later calls return the same pair.
 */
#include "app/OnlineConnection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/database/CurlWorker.h"
#include "platform/database/HttpRealtimeDatabase.h"
#include "platform/signin/HttpSignInService.h"

namespace truco {

struct OnlineConnection::Watch {
    std::atomic<bool> reachable{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;

    void Run(const std::string& healthUrl) {
        CurlWorker::Options options;
        options.timeoutMs = HEALTH_TIMEOUT_MS;
        options.connectTimeoutMs = HEALTH_TIMEOUT_MS;
        CurlWorker::Request request;
        request.url = healthUrl;
        std::unique_lock lock(mutex);
        while (!stop) {
            // Released during the request, which may last two seconds, so that the destructor can
            // set stop meanwhile.
            lock.unlock();
            const CurlWorker::Response answer = CurlWorker::Perform(request, options);
            reachable = answer.transportError.empty() && !answer.cancelled &&
                        answer.status >= 200 && answer.status < 300;
            lock.lock();
            // The predicate is tested before sleeping, so a stop set during the request ends the
            // loop without the pause.
            wake.wait_for(lock, std::chrono::duration<double>(HEALTH_INTERVAL_SECONDS),
                          [this] { return stop; });
        }
    }
};

// Made once, on the main thread, the first time the session connects while the server answers.
struct OnlineConnection::Clients {
    std::filesystem::path userFile;
    std::shared_ptr<HttpSignInService> signIn;
    std::shared_ptr<HttpRealtimeDatabase> database;
};

OnlineConnection::OnlineConnection(std::string serverUrl, std::filesystem::path userFile,
                                   Watching watching)
    : _serverUrl(std::move(serverUrl)),
      _watch(std::make_shared<Watch>()),
      _clients(std::make_shared<Clients>()) {
    _clients->userFile = std::move(userFile);
    if (watching == Watching::Now) {
        StartWatching();
    }
}

void OnlineConnection::StartWatching() {
    if (_watch->thread.joinable()) {
        return;
    }
    // The plain pointer stays valid because the destructor joins the thread before _watch is
    // released.
    _watch->thread =
        std::thread([watch = _watch.get(), url = _serverUrl + HEALTH_PATH] { watch->Run(url); });
}

OnlineConnection::~OnlineConnection() {
    {
        std::lock_guard lock(_watch->mutex);
        _watch->stop = true;
    }
    _watch->wake.notify_all();
    if (_watch->thread.joinable()) {
        _watch->thread.join();
    }
}

bool OnlineConnection::Reachable() const {
    return _watch->reachable.load();
}

OnlineServices OnlineConnection::Services() const {
    OnlineServices services;
    services.Settings.DatabaseAddress = _serverUrl;
    std::shared_ptr<Watch> watch = _watch;
    // Once the connection is destroyed nothing updates the flag, and this keeps giving its last
    // value.
    services.NetworkReachable = [watch] { return watch->reachable.load(); };
    std::shared_ptr<Clients> clients = _clients;
    services.Connector = [watch, clients](const std::string& address) {
        if (!watch->reachable.load()) {
            return std::optional<OnlinePlatform>();
        }
        // The database is assigned last, so if making either client throws, the next call builds
        // both again. The address counts only on the call that makes them.
        if (!clients->database) {
            HttpSignInService::Options options;
            options.userFile = clients->userFile;
            clients->signIn = std::make_shared<HttpSignInService>(address, options);
            clients->database = std::make_shared<HttpRealtimeDatabase>(address, clients->signIn);
        }
        return std::optional<OnlinePlatform>(OnlinePlatform{clients->database, clients->signIn});
    };
    return services;
}

}  // namespace truco
