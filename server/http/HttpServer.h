#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/thread_pool.hpp>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "ServerConfig.h"
#include "http/Metrics.h"
#include "http/RequestHandler.h"

namespace truco::server {

class HttpSession;

// Accepts connections and serves them on the configured number of threads until a SIGTERM or
// SIGINT (or Stop): then it stops accepting, lets every request in flight finish and be
// answered, closes idle connections and returns from Run.
class HttpServer {
  public:
    HttpServer(const ServerConfig& config, RequestHandler& handler, Metrics& metrics);
    ~HttpServer();

    // The address actually bound (port 0 picks a free one).
    boost::asio::ip::tcp::endpoint Endpoint() const;
    void Run();
    void Stop();

    // For sessions.
    void Forget(HttpSession* session);
    const ServerConfig& Config() const { return config_; }
    RequestHandler& Handler() { return handler_; }
    Metrics& Counters() { return metrics_; }
    boost::asio::thread_pool& CommitPool() { return commitPool_; }
    boost::asio::io_context& Context() { return context_; }

  private:
    void Accept();

    const ServerConfig& config_;
    RequestHandler& handler_;
    Metrics& metrics_;
    boost::asio::io_context context_;
    boost::asio::thread_pool commitPool_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::signal_set signals_;
    std::mutex sessionsMutex_;
    std::unordered_map<HttpSession*, std::weak_ptr<HttpSession>> sessions_;
    bool stopping_ = false;
};

}  // namespace truco::server
