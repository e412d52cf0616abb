/*
 * Checks under which address a request is counted when it may have passed through a balancer. The
 * first test calls ClientAddress directly with a peer, its headers and the list of accepted
 * balancers. The second starts a real server and shows the effect on the sign-up limit, where the
 * peer is this machine.
 */
#include "http/ClientAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HttpTestClient.h"
#include "support/TrucoDbServer.h"

namespace truco::server {
namespace {

TEST(ClientAddressTest, OnlyATrustedBalancerNamesTheClientAndOnlyByWhatItAppendedLast) {
    struct Case {
        const char* what;
        std::string peer;
        std::vector<std::string> forwarded;  // X-Forwarded-For lines, in order
        std::string counted;
    };
    const std::vector<std::string> trusted = {"10.0.0.2", "127.0.0.1"};
    // Only the last entry of the last line counts, since a client can write whatever it likes
    // before it. When that entry is no address, the peer is used; an earlier entry is not tried.
    const std::vector<Case> cases = {
        {"a client straight to the server", "203.0.113.9", {"198.51.100.1"}, "203.0.113.9"},
        {"through the balancer", "10.0.0.2", {"198.51.100.1"}, "198.51.100.1"},
        {"a client's own entry before the balancer's",
         "10.0.0.2",
         {"6.6.6.6, 198.51.100.1"},
         "198.51.100.1"},
        {"a client's own line before the balancer's",
         "127.0.0.1",
         {"6.6.6.6", "198.51.100.1"},
         "198.51.100.1"},
        {"spaces around the entry", "10.0.0.2", {"6.6.6.6 ,  198.51.100.1 "}, "198.51.100.1"},
        {"IPv6, written as the server writes it", "10.0.0.2", {"2001:DB8:0:0::1"}, "2001:db8::1"},
        {"the balancer sent no header", "10.0.0.2", {}, "10.0.0.2"},
        {"not an address", "10.0.0.2", {"198.51.100.1, unknown"}, "10.0.0.2"},
        {"an empty entry", "10.0.0.2", {"198.51.100.1,"}, "10.0.0.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boost::beast::http::fields fields;
        for (const auto& line : c.forwarded) {
            // Insert keeps the lines already there, whereas set would replace them and lose the
            // case with two headers.
            fields.insert("X-Forwarded-For", line);
        }
        EXPECT_EQ(ClientAddress(c.peer, fields, trusted), c.counted);
    }
}

// The sign-up limit of one address, through a balancer on this machine: each client behind it
// has its own, and the header of a peer that is no trusted balancer changes nothing.
TEST(ClientAddressTest, ClientsBehindATrustedBalancerEachHaveTheirOwnSignUpLimit) {
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "not trusted");
        TrucoDbServer::Options options;
        // One sign-up is allowed at once, and the rate is too low to give back another during the
        // test.
        options.settings["sign-up-rate"] = "0.001";
        options.settings["sign-up-burst"] = "1";
        if (trusted) {
            options.settings["trusted-proxy"] = "10.9.9.9,127.0.0.1";
        }
        // A new server for each round, so no count is carried over.
        TrucoDbServer server(options);
        HttpTestClient c(server.Port());
        auto signUp = [&](const std::string& client) {
            return c.Send("POST", "/auth/v1/signUp", "{}", {{"X-Forwarded-For", client}}).status;
        };
        EXPECT_EQ(signUp("198.51.100.1"), 200);
        // Unlisted, the peer is counted under its own address, so the second client finds the one
        // sign-up already used.
        EXPECT_EQ(signUp("198.51.100.2"), trusted ? 200 : 429);
        EXPECT_EQ(signUp("198.51.100.1"), 429);
    }
}

}  // namespace
}  // namespace truco::server
