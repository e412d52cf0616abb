/*
 * Carries one connection through a loop of reading a request, having it handled and writing the
 * answer, until an error, a refusal, the client or a stop ends it. From Start on, the session's
 * changing state is used on the strand its socket came with. Only a request that may commit is
 * handled elsewhere, on the commit pool, and its answer is posted back to the strand. Each pending
 * operation holds a shared pointer to the session, which is destroyed when the last one is done.
 */
#include "http/HttpSession.h"

#include <spdlog/spdlog.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <chrono>

#include "http/ClientAddress.h"
#include "http/HttpServer.h"

namespace truco::server {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

HttpSession::HttpSession(asio::ip::tcp::socket socket, HttpServer& server)
    : server_(server), stream_(std::move(socket)) {
    beast::error_code ignored;
    // The client may be gone already, and then there is no address to read.
    const auto remote = stream_.socket().remote_endpoint(ignored);
    address_ = ignored ? "unknown" : remote.address().to_string();
    server_.Counters().ConnectionOpened();
}

HttpSession::~HttpSession() {
    server_.Counters().ConnectionClosed();
    server_.Forget(this);
}

void HttpSession::Start() {
    // Kept out of the constructor, since shared_from_this works only once a shared pointer owns
    // the session.
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
}

void HttpSession::Shutdown() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] {
        self->stopping_ = true;
        // Only a waiting read is cancelled. A request being handled or answered goes on, and
        // stopping_ closes the connection after it.
        if (self->reading_) {
            // The read ends as aborted, and the session closes from there.
            beast::error_code ignored;
            self->stream_.socket().cancel(ignored);
        }
    });
}

void HttpSession::ReadRequest() {
    if (stopping_) {
        Close();
        return;
    }
    const auto& config = server_.Config();
    // A parser serves one message, so each request gets a new one with its limits set again.
    // buffer_ stays, as it may already hold the start of the next request.
    parser_.emplace();
    parser_->body_limit(config.maxBodyBytes);
    parser_->header_limit(static_cast<std::uint32_t>(config.maxHeaderBytes));
    // The first request must come soon; a kept-alive connection may then idle a while.
    stream_.expires_after(answered_ == 0 ? config.readTimeout : config.idleTimeout);
    reading_ = true;
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
}

void HttpSession::OnRead(beast::error_code error) {
    reading_ = false;
    // The session may have been closed while this handler was on its way.
    if (closed_) {
        return;
    }
    // The client left or a stop cancelled the read: there is nobody to answer and nothing worth a
    // log line.
    if (error == http::error::end_of_stream || error == asio::error::operation_aborted ||
        error == asio::error::connection_reset || error == asio::error::eof ||
        error == http::error::partial_message) {
        Close();
        return;
    }
    if (error == beast::error::timeout) {
        // A connection that merely idled out sent nothing, so only a request begun and not
        // finished is logged.
        if (parser_->got_some()) {
            spdlog::warn("{}: a request was not complete within the time limit", address_);
        }
        Close();
        return;
    }
    if (error) {
        // All of these are answered with status 400; only the text tells them apart.
        RefuseMalformed(error == http::error::body_limit ? "the body is too large"
                        : error == http::error::header_limit
                            ? "the header is too large"
                            : "malformed HTTP: " + error.message());
        return;
    }
    Answer(parser_->release());
}

void HttpSession::Answer(RequestHandler::Request request) {
    // This and the client's address are worked out first, because the request is moved into the
    // closure below.
    const bool mayCommit = RequestHandler::MayCommit(request);
    std::string client = ClientAddress(address_, request, server_.Config().trustedProxies);
    // One closure for both paths, run on the strand or on the commit pool. It leaves the stream
    // and the session's flags alone, since on the pool it runs beside the strand.
    auto handle = [this, self = shared_from_this(), request = std::move(request),
                   client = std::move(client)] {
        const auto start = std::chrono::steady_clock::now();
        Metrics::Route route = Metrics::Route::Unknown;
        RequestHandler::Response response;
        try {
            response = server_.Handler().Handle(
                request, client, RequestHandler::Now{std::chrono::system_clock::now(), start},
                route);
        } catch (const std::exception& failure) {
            // The target is logged without its query; when there is no '?', find gives npos and
            // the whole target is kept.
            spdlog::error("{} {} {}: {}", client, std::string(request.method_string()),
                          std::string(request.target().substr(0, request.target().find('?'))),
                          failure.what());
            response =
                RequestHandler::Response{http::status::internal_server_error, request.version()};
            response.set(http::field::content_type, "application/json");
            response.body() = R"({"error":"the server failed; try again"})";
            response.prepare_payload();
        }
        const int status = response.result_int();
        // A 500 made in the catch above has its error line already.
        if (status >= 400 && status != 500) {
            spdlog::info("{} {} {} -> {}", client, std::string(request.method_string()),
                         std::string(request.target().substr(0, request.target().find('?'))),
                         status);
        }
        server_.Counters().CountRequest(route, status, std::chrono::steady_clock::now() - start);
        return response;
    };
    if (!mayCommit) {
        // Runs on the strand, so this connection does nothing else until the answer is ready.
        auto response = handle();
        const bool close = stopping_ || !response.keep_alive();
        Write(std::move(response), close);
        return;
    }
    // A commit may wait for the disk: it waits on the commit pool, so the threads that serve
    // connections keep serving, and many commits waiting together share one sync.
    auto work = asio::make_work_guard(server_.Context());
    // While the commit runs, the context may have nothing else to do, above all during a stop. The
    // work guard keeps its threads running, or the answer posted back would find none to send it.
    asio::post(server_.CommitPool(), [this, self = shared_from_this(), handle = std::move(handle),
                                      work = std::move(work)]() mutable {
        auto response = handle();
        // Back to the strand, where stopping_ and the stream may be used. stopping_ is read only
        // now, so a stop that came during the commit still counts.
        asio::post(stream_.get_executor(), [this, self, response = std::move(response)]() mutable {
            const bool close = stopping_ || !response.keep_alive();
            Write(std::move(response), close);
        });
        // Let go only after the post, which by then counts as work of its own.
        work.reset();
    });
}

void HttpSession::Write(RequestHandler::Response response, bool close) {
    if (closed_) {
        return;
    }
    if (close) {
        response.keep_alive(false);
    }
    // async_write uses the message until it completes, so a member holds it and OnWrite releases
    // it.
    response_ = std::move(response);
    stream_.expires_after(server_.Config().writeTimeout);
    http::async_write(stream_, *response_,
                      [self = shared_from_this(), close](beast::error_code error, std::size_t) {
                          self->OnWrite(error, close);
                      });
}

void HttpSession::OnWrite(beast::error_code error, bool close) {
    response_.reset();
    // From the first answer on, ReadRequest waits for the idle timeout instead of the read
    // timeout.
    ++answered_;
    if (error || close) {
        // Only a refusal that was fully written lingers, as the client may still be sending the
        // rest of that request.
        Close(!error && refused_);
        return;
    }
    // A stop that came during the write is noticed at the start of ReadRequest.
    ReadRequest();
}

void HttpSession::RefuseMalformed(const std::string& why) {
    spdlog::warn("{}: {}; answered 400 and closed", address_, why);
    refused_ = true;
    server_.Counters().CountRequest(Metrics::Route::Unknown, 400, std::chrono::nanoseconds(0));
    // 11 is Beast's number for HTTP/1.1; the broken request gives no version to rely on.
    RequestHandler::Response response{http::status::bad_request, 11};
    response.set(http::field::content_type, "application/json");
    response.body() = nlohmann::json{{"error", why}}.dump();
    response.prepare_payload();
    Write(std::move(response), true);
}

void HttpSession::Close(bool linger) {
    if (closed_) {
        return;
    }
    // Set before either way of closing, so later calls to Close, Write and OnRead return at once.
    closed_ = true;
    beast::error_code ignored;
    if (!linger) {
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        stream_.socket().close(ignored);
        return;
    }
    // Ends our side first and reads what the client still sends for a moment: closing with
    // unread bytes would reset the connection and could lose the answer just written.
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    // One deadline for the whole drain: Drain does not renew it, so a client that keeps sending is
    // cut off after a second.
    stream_.expires_after(std::chrono::seconds(1));
    Drain(0);
}

void HttpSession::Drain(std::size_t drained) {
    constexpr std::size_t kMostDrained = 1 << 20;
    drain_.resize(4096);
    stream_.async_read_some(asio::buffer(drain_), [self = shared_from_this(), drained](
                                                      beast::error_code error, std::size_t got) {
        // Ends at the client's close, the deadline or more than 1 MiB, whichever is first. What is
        // read is thrown away, 4096 bytes at most at a time.
        if (error || drained + got > kMostDrained) {
            beast::error_code ignored;
            self->stream_.socket().close(ignored);
            return;
        }
        self->Drain(drained + got);
    });
}

}  // namespace truco::server
