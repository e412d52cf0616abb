/*
 * Drives one connection as a single chain of callbacks: connect, take a request from the source,
 * wait for its time if paced, send it, read the answer, record it and start over. The planned
 * request, buffer and messages are members because they must survive between those callbacks. The
 * chain ends when the source runs dry, the end time comes or a connect fails.
 */
#include "LoadConnection.h"

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace truco::load {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

// tokens, reads and writes are kept by reference and must outlive the connection.
LoadConnection::LoadConnection(asio::io_context& context, asio::ip::tcp::endpoint server,
                               Source source, const std::vector<std::string>& tokens, bool paced,
                               std::chrono::steady_clock::time_point end, LatencyHistogram& reads,
                               LatencyHistogram& writes)
    : server_(server),
      stream_(context),
      timer_(context),
      source_(std::move(source)),
      tokens_(tokens),
      paced_(paced),
      end_(end),
      reads_(reads),
      writes_(writes) {}

void LoadConnection::Start() {
    Connect();
}

// Must run on an object already owned by a shared_ptr, as the callbacks keep it alive through
// shared_from_this.
void LoadConnection::Connect() {
    stream_.expires_after(std::chrono::seconds(10));
    stream_.async_connect(server_, [self = shared_from_this()](beast::error_code error) {
        if (error) {
            self->reads_.Add(std::chrono::nanoseconds(0), -1);
            return;
        }
        self->stream_.socket().set_option(asio::ip::tcp::no_delay(true));
        self->Next();
    });
}

void LoadConnection::Next() {
    planned_ = source_();
    const auto now = std::chrono::steady_clock::now();
    if (!paced_) {
        planned_.at = now;
    }
    if (planned_.method.empty() || planned_.at >= end_ || now >= end_) {
        beast::error_code ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        return;
    }
    // A paced connection that has fallen behind sends at once and so works off its backlog.
    if (planned_.at <= now) {
        Send();
        return;
    }
    timer_.expires_at(planned_.at);
    timer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) {
            self->Send();
        }
    });
}

void LoadConnection::Send() {
    request_ = {};
    request_.method_string(planned_.method);
    request_.target(planned_.target);
    request_.version(11);
    request_.set(http::field::host, "127.0.0.1");
    // Devices share the tokens in turn: with 3 tokens, device 7 uses token 1.
    if (!tokens_.empty()) {
        request_.set(http::field::authorization,
                     "Bearer " + tokens_[planned_.device % tokens_.size()]);
    }
    if (!planned_.body.empty() || planned_.method == "PUT" || planned_.method == "POST") {
        request_.set(http::field::content_type, "application/json");
        request_.body() = planned_.body;
    }
    request_.keep_alive(true);
    request_.prepare_payload();
    sent_ = std::chrono::steady_clock::now();
    // One limit covers both writing the request and reading its answer.
    stream_.expires_after(std::chrono::seconds(30));
    http::async_write(
        stream_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->OnAnswer(error);
                return;
            }
            self->response_ = {};
            http::async_read(
                self->stream_, self->buffer_, self->response_,
                [self](beast::error_code readError, std::size_t) { self->OnAnswer(readError); });
        });
}

void LoadConnection::OnAnswer(beast::error_code error) {
    const auto now = std::chrono::steady_clock::now();
    auto& histogram = planned_.write ? writes_ : reads_;
    // If a request planned for 100 ms could go out only at 140 ms and was answered at 150 ms, a
    // paced run records 50 ms, not 10.
    const auto from = paced_ ? planned_.at : sent_;
    if (error) {
        histogram.Add(now - from, -1);
        // The server closed or failed the connection: open another and go on.
        beast::error_code ignored;
        stream_.socket().close(ignored);
        // Bytes left from the old connection would be parsed as the start of the next answer. The
        // failed request is not repeated; Connect leads to Next, which takes a new one.
        buffer_.clear();
        Connect();
        return;
    }
    histogram.Add(now - from, response_.result_int());
    if (observer_) {
        observer_(planned_, response_.result_int(), response_.body());
    }
    if (!response_.keep_alive()) {
        beast::error_code ignored;
        stream_.socket().close(ignored);
        buffer_.clear();
        Connect();
        return;
    }
    Next();
}

}  // namespace truco::load
