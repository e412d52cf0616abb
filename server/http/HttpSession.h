#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>
#include <optional>
#include <string>

#include "http/RequestHandler.h"

namespace truco::server {

class HttpServer;

// One client connection: reads a request under a deadline, answers it, and waits for the
// next one for a while. Every read and write has a deadline, so a slow or silent client holds
// the connection only so long; malformed HTTP is answered 400 and the connection closed.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
  public:
    HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server);
    ~HttpSession();

    void Start();
    // Asks the session to end once the request in flight, if any, is answered.
    void Shutdown();

  private:
    void ReadRequest();
    void OnRead(boost::beast::error_code error);
    void Answer(RequestHandler::Request request);
    void Write(RequestHandler::Response response, bool close);
    void OnWrite(boost::beast::error_code error, bool close);
    void RefuseMalformed(const std::string& why);
    void Close(bool linger = false);
    void Drain(std::size_t drained);

    HttpServer& server_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::optional<RequestHandler::Response> response_;
    std::string drain_;
    std::string address_;
    std::size_t answered_ = 0;
    bool reading_ = false;
    bool stopping_ = false;
    bool closed_ = false;
    bool refused_ = false;
};

}  // namespace truco::server
