#pragma once

#include <boost/beast/http/fields.hpp>
#include <string>
#include <vector>

namespace truco::server {

// The address a request counts against in the per-address limits. Behind a load balancer
// every request comes from the balancer's address; when the peer is one of the operator's
// trusted balancers, the client is the address that balancer appended last to
// X-Forwarded-For. Anything a client wrote there itself comes before that and is never used,
// and the header of any other peer is ignored, so no client picks the address it is counted as.
std::string ClientAddress(const std::string& peer, const boost::beast::http::fields& fields,
                          const std::vector<std::string>& trustedProxies);

}  // namespace truco::server
