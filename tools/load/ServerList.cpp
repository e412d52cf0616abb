/*
 * Splits the list into numeric endpoints and throws on the first bad entry, so a finished list
 * holds at least one and For never takes a remainder by zero.
 */
#include "ServerList.h"

#include <boost/asio/ip/address.hpp>
#include <stdexcept>

namespace truco::load {

ServerList::ServerList(const std::string& servers) {
    std::size_t start = 0;
    // Less-or-equal lets an empty text or a trailing comma give an empty entry, which is then
    // refused.
    while (start <= servers.size()) {
        const auto comma = servers.find(',', start);
        const std::string server = servers.substr(start, comma - start);
        const auto colon = server.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == server.size()) {
            throw std::invalid_argument("a server is host:port, not \"" + server + "\"");
        }
        const int port = std::stoi(server.substr(colon + 1));
        if (port <= 0 || port > 65535) {
            throw std::invalid_argument("no such port: " + server);
        }
        // Parses a numeric address without any name lookup, so "localhost:8765" throws.
        endpoints_.emplace_back(boost::asio::ip::make_address(server.substr(0, colon)),
                                static_cast<unsigned short>(port));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
}

}  // namespace truco::load
