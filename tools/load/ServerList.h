#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <string>
#include <vector>

namespace truco::load {

// The servers a load is spread over, as an operator lists them: "host:port" or several joined
// by commas. Connection n goes to server n modulo their number, so each gets an equal share, as
// a round-robin load balancer would give them.
class ServerList {
  public:
    explicit ServerList(const std::string& servers);

    const boost::asio::ip::tcp::endpoint& For(std::size_t connection) const {
        return endpoints_[connection % endpoints_.size()];
    }
    std::size_t Size() const { return endpoints_.size(); }

  private:
    std::vector<boost::asio::ip::tcp::endpoint> endpoints_;
};

}  // namespace truco::load
