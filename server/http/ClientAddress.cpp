/*
 * Picks the address a request is counted against, falling back to the peer whenever the header
 * gives no usable one.
 */
#include "http/ClientAddress.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <string_view>

namespace truco::server {

std::string ClientAddress(const std::string& peer, const boost::beast::http::fields& fields,
                          const std::vector<std::string>& trustedProxies) {
    // Compares text, so a proxy must be listed just as the peer's address is printed.
    if (std::find(trustedProxies.begin(), trustedProxies.end(), peer) == trustedProxies.end()) {
        return peer;
    }
    std::string_view last;
    const auto [first, end] = fields.equal_range("X-Forwarded-For");
    // The header may come in several lines; the last one holds the newest entry.
    for (auto field = first; field != end; ++field) {
        last = field->value();
    }
    // From "a, b" this keeps " b", and the trimming below leaves "b".
    const auto comma = last.rfind(',');
    if (comma != std::string_view::npos) {
        last.remove_prefix(comma + 1);
    }
    while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) {
        last.remove_prefix(1);
    }
    while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) {
        last.remove_suffix(1);
    }
    // A missing header leaves an empty text, which fails to parse like any other non-address.
    // Printing the parsed address gives different spellings of one address the same text.
    boost::system::error_code invalid;
    const auto address = boost::asio::ip::make_address(std::string(last), invalid);
    return invalid ? peer : address.to_string();
}

}  // namespace truco::server
