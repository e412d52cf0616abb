/*
 * Implements the keep-alive test client on a blocking socket. Send wraps SendOnce with a single
 * retry; SendOnce connects when fd_ is -1, writes the request, and reads into pending_ until the
 * head and the announced body are there. Failures to connect, send or receive are thrown as
 * std::runtime_error, the type the retry catches. SignUp stores the token that Auth turns into a
 * header for Get, Put and Delete, while a direct Send carries just the headers it is given.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "HttpTestClient.h"
#include "support/TiedProcess.h"

namespace truco::server {
namespace {

// The parameter is unsigned char because std::tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// SendOnce stores the names in lower case, so the lookup lowers its argument too. A missing header
// reads as an empty string.
std::string HttpTestClient::Reply::Header(const std::string& name) const {
    const auto found = headers.find(Lower(name));
    return found == headers.end() ? "" : found->second;
}

HttpTestClient::HttpTestClient(unsigned short port) : port_(port) {}

HttpTestClient::~HttpTestClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void HttpTestClient::Connect() {
    fd_ = ConnectLoopback(port_, 30);
    if (fd_ < 0) {
        throw std::runtime_error("cannot connect to truco-db");
    }
    // Bytes left from the former connection would otherwise be read as the start of the next
    // reply.
    pending_.clear();
}

HttpTestClient::Reply HttpTestClient::Send(const std::string& method, const std::string& target,
                                           const std::string& body,
                                           const std::map<std::string, std::string>& headers) {
    // A kept-alive connection the server has closed meanwhile is opened again, once, as
    // clients do when the server ends idle connections.
    const bool reused = fd_ >= 0;
    try {
        return SendOnce(method, target, body, headers);
    } catch (const std::runtime_error&) {
        // A failure on a new connection is no idle close, so it goes to the caller. On a reused
        // one the request is sent again, even if the server had already carried it out.
        if (!reused) {
            throw;
        }
        ::close(fd_);
        fd_ = -1;
        return SendOnce(method, target, body, headers);
    }
}

HttpTestClient::Reply HttpTestClient::SendOnce(const std::string& method, const std::string& target,
                                               const std::string& body,
                                               const std::map<std::string, std::string>& headers) {
    if (fd_ < 0) {
        Connect();
    }
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : headers) {
        request += name + ": " + value + "\r\n";
    }
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        throw std::runtime_error("cannot send to truco-db");
    }
    // Throws on a close or an error, which is what ends the two reading loops when a reply stays
    // incomplete.
    auto fill = [this] {
        char chunk[65536];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) {
            throw std::runtime_error("truco-db closed the connection");
        }
        pending_.append(chunk, static_cast<std::size_t>(got));
    };
    while (pending_.find("\r\n\r\n") == std::string::npos) {
        fill();
    }
    const auto headEnd = pending_.find("\r\n\r\n");
    const std::string head = pending_.substr(0, headEnd);
    Reply reply;
    // "HTTP/1.1 " takes nine characters, so the three digits of the status start at offset 9.
    reply.status = std::stoi(head.substr(9, 3));
    std::size_t at = head.find("\r\n");
    // Here at stands on the line end before a header. The last header has none after it, as the
    // head was cut at the blank line, so it takes the rest.
    while (at != std::string::npos) {
        const auto next = head.find("\r\n", at + 2);
        const auto line =
            head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            reply.headers[Lower(line.substr(0, colon))] =
                line.substr(line.find_first_not_of(' ', colon + 1));
        }
        at = next;
    }
    // Without a Content-Length the body counts as empty.
    const std::size_t length =
        std::stoul(reply.Header("content-length").empty() ? "0" : reply.Header("content-length"));
    // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes and a body of 4 need 108 bytes.
    while (pending_.size() < headEnd + 4 + length) {
        fill();
    }
    reply.body = pending_.substr(headEnd + 4, length);
    pending_.erase(0, headEnd + 4 + length);
    // Closing at once makes the next Send open a new connection instead of spending its retry on a
    // dead one.
    if (Lower(reply.Header("connection")) == "close") {
        ::close(fd_);
        fd_ = -1;
    }
    return reply;
}

std::string HttpTestClient::SignUp() {
    const auto reply = Send("POST", "/auth/v1/signUp", "{}");
    if (reply.status != 200) {
        throw std::runtime_error("sign-up answered " + std::to_string(reply.status));
    }
    const auto session = nlohmann::json::parse(reply.body);
    idToken = session.at("idToken").get<std::string>();
    refreshToken = session.at("refreshToken").get<std::string>();
    userId = session.at("localId").get<std::string>();
    return userId;
}

std::map<std::string, std::string> HttpTestClient::Auth() const {
    // Before a sign-up no header is sent at all. Tests may also set idToken themselves to act as a
    // user who signed up elsewhere.
    if (idToken.empty()) {
        return {};
    }
    return {{"Authorization", "Bearer " + idToken}};
}

}  // namespace truco::server
