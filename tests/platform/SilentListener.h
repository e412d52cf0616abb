#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace truco::testing_db {

// A loopback port that takes connections (the kernel completes them) but never answers, as a
// server that hangs does. Closed, the port refuses connections, as a server that is down does.
class SilentListener {
  public:
    SilentListener() {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (_socket < 0 ||
            ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_socket, 64) != 0)
            throw std::runtime_error("no loopback port for the test");
        socklen_t length = sizeof address;
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~SilentListener() { Close(); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    void Close() {
        if (_socket >= 0)
            ::close(_socket);
        _socket = -1;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

  private:
    int _socket = -1;
    unsigned short _port = 0;
};

}  // namespace truco::testing_db
