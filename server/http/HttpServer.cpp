/*
 * Owns the listening socket, the threads and the list of open sessions. Accept starts a session
 * for each connection and then calls itself again; sessions take themselves off the list through
 * Forget. A signal or Stop closes the acceptor and tells the sessions to finish, and Run returns
 * once the context has no work left. The mutex guards the list and stopping_, which different
 * threads use.
 */
#include "http/HttpServer.h"

#include <spdlog/spdlog.h>

#include <boost/asio/strand.hpp>
#include <csignal>
#include <thread>
#include <vector>

#include "http/HttpSession.h"

namespace truco::server {
namespace asio = boost::asio;

HttpServer::HttpServer(const ServerConfig& config, RequestHandler& handler, Metrics& metrics)
    : config_(config),
      handler_(handler),
      metrics_(metrics),
      commitPool_(config.writerThreads),
      acceptor_(context_),
      signals_(context_, SIGTERM, SIGINT) {
    // These calls throw on failure, so a bad address or a port in use ends the start here.
    const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(config.listenHost),
                                           config.listenPort);
    acceptor_.open(endpoint.protocol());
    // Lets a restarted server bind the port while connections of the previous run are still in
    // TIME_WAIT.
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    signals_.async_wait([this](const boost::system::error_code& error, int) {
        if (!error) {
            spdlog::info("stopping: no new connections, finishing what is in flight");
            Stop();
        }
    });
}

HttpServer::~HttpServer() {
    // Repeats the join for the case that Run did not get to its own; tasks in the pool use members
    // that are destroyed next.
    commitPool_.join();
}

asio::ip::tcp::endpoint HttpServer::Endpoint() const {
    return acceptor_.local_endpoint();
}

void HttpServer::Run() {
    Accept();
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread serves too: with 4 threads, 3 are started here.
    for (unsigned i = 1; i < config_.threads; ++i) {
        threads.emplace_back([this] { context_.run(); });
    }
    context_.run();
    for (auto& thread : threads) {
        thread.join();
    }
    commitPool_.join();
}

void HttpServer::Stop() {
    // Posted, so Stop can be called from any thread; a second call finds stopping_ set and does
    // nothing.
    asio::post(context_, [this] {
        std::vector<std::shared_ptr<HttpSession>> open;
        {
            std::lock_guard lock(sessionsMutex_);
            if (stopping_) {
                return;
            }
            stopping_ = true;
            for (auto& [_, weak] : sessions_) {
                // The list holds weak pointers, so it keeps no session alive, and one just being
                // destroyed is passed over.
                if (auto session = weak.lock()) {
                    open.push_back(std::move(session));
                }
            }
        }
        boost::system::error_code ignored;
        acceptor_.close(ignored);
        signals_.cancel(ignored);
        // Runs without the lock: releasing the last pointer to a session calls Forget, which takes
        // the same mutex.
        for (auto& session : open) {
            session->Shutdown();
        }
    });
}

void HttpServer::Forget(HttpSession* session) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(session);
}

void HttpServer::Accept() {
    // Each connection gets its own strand, so its handlers do not overlap though many threads run
    // the context.
    acceptor_.async_accept(asio::make_strand(context_), [this](
                                                            const boost::system::error_code& error,
                                                            asio::ip::tcp::socket socket) {
        if (error == asio::error::operation_aborted) {
            return;
        }
        if (error) {
            // Out of descriptors and the like: keep accepting, the condition may pass.
            spdlog::warn("accept failed: {}", error.message());
        } else if (static_cast<std::size_t>(metrics_.OpenConnections()) >= config_.maxConnections) {
            // The socket is closed when this handler ends. The count rises in the session's
            // constructor and falls in its destructor.
            spdlog::warn("refused a connection: {} are open already", config_.maxConnections);
        } else {
            boost::system::error_code ignored;
            socket.set_option(asio::ip::tcp::no_delay(true), ignored);
            auto session = std::make_shared<HttpSession>(std::move(socket), *this);
            bool accepted = false;
            {
                // A stop may have gathered the sessions already; one added now would not be told
                // to shut down, so it is dropped unstarted.
                std::lock_guard lock(sessionsMutex_);
                if (!stopping_) {
                    sessions_.emplace(session.get(), session);
                    accepted = true;
                }
            }
            if (accepted) {
                session->Start();
            }
        }
        // The lock is held across Accept, so a stop either comes first and is seen here, or finds
        // the new accept pending and aborts it by closing the acceptor.
        std::lock_guard lock(sessionsMutex_);
        if (!stopping_) {
            Accept();
        }
    });
}

}  // namespace truco::server
