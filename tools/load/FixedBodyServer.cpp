// truco-fixed-server: the least an HTTP/1.1 server on Boost.Beast can do, answering every
// request with the same small body on kept-alive connections. The load figures of truco-db
// are read against it, measured in the same run on the same machine.
#include <CLI/CLI.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// One client connection, alternating between reading a request and writing its answer until either
// step fails. Every pending operation holds a shared pointer to the session, so the object goes
// away by itself once a callback returns without starting another step.
class Session : public std::enable_shared_from_this<Session> {
  public:
    explicit Session(asio::ip::tcp::socket socket) : stream_(std::move(socket)) {}
    void Read() {
        // The read adds to whatever the message already holds, so the last request is cleared
        // first. buffer_ is kept, since it may already hold the first bytes of the next request.
        request_ = {};
        http::async_read(stream_, buffer_, request_,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             if (!error) {
                                 self->Answer();
                             }
                         });
    }

  private:
    void Answer() {
        response_ = {http::status::ok, request_.version()};
        response_.set(http::field::content_type, "application/json");
        response_.body() = R"({"Status":"Ready"})";
        // Depends on the version set above, and prepare_payload takes Content-Length from the
        // body, so this order matters.
        response_.keep_alive(request_.keep_alive());
        response_.prepare_payload();
        http::async_write(stream_, response_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (!error) {
                                  self->Read();
                              }
                          });
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    http::response<http::string_body> response_;
};

// Keeps one accept outstanding, each callback starting the next. Every socket gets its own strand,
// so the callbacks of one session never overlap although several threads run the context, and
// Session needs no lock. Both references must outlive the loop.
void Accept(asio::io_context& context, asio::ip::tcp::acceptor& acceptor) {
    acceptor.async_accept(asio::make_strand(context),
                          [&](beast::error_code error, asio::ip::tcp::socket socket) {
                              if (error == asio::error::operation_aborted) {
                                  return;
                              }
                              // Any other error costs just this one connection; the loop goes on.
                              if (!error) {
                                  socket.set_option(asio::ip::tcp::no_delay(true));
                                  std::make_shared<Session>(std::move(socket))->Read();
                              }
                              Accept(context, acceptor);
                          });
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    unsigned short port = 0;
    unsigned threads = 4;
    std::string portFile;
    CLI::App app{"truco-fixed-server: a fixed body over HTTP, the anchor of the load figures"};
    app.add_option("--host", host, "loopback by default");
    app.add_option("--port", port, "0 picks a free one");
    app.add_option("--threads", threads, "threads serving")->check(CLI::Range(1u, 256u));
    app.add_option("--port-file", portFile, "write the port here once listening");
    CLI11_PARSE(app, argc, argv);

    asio::io_context context;
    asio::ip::tcp::acceptor acceptor(context, {asio::ip::make_address(host), port});
    if (!portFile.empty()) {
        // The acceptor is already listening, so the real port is known even when 0 was asked for.
        // Writing to a second name and renaming keeps a waiting script from reading a half-written
        // file.
        std::ofstream(portFile + ".new") << acceptor.local_endpoint().port() << '\n';
        std::rename((portFile + ".new").c_str(), portFile.c_str());
    }
    asio::signal_set signals(context, SIGTERM, SIGINT);
    signals.async_wait([&](beast::error_code, int) { context.stop(); });
    Accept(context, acceptor);
    std::vector<std::thread> pool;
    // Starts at 1 because the main thread serves too: 4 threads means 3 here and main.
    for (unsigned i = 1; i < threads; ++i) {
        pool.emplace_back([&] { context.run(); });
    }
    context.run();
    for (auto& thread : pool) {
        thread.join();
    }
    return 0;
}
