/*
 * Throws malformed, truncated, oversized and stalled HTTP traffic at a truco-db server over raw
 * loopback sockets and checks that a well-behaved client is still served. The random test draws
 * requests from Spoiled with a fixed seed and passes them through Exchange, which uses a new
 * connection for each. A second test pins down the 400 answer for chosen requests. The last one
 * holds many unfinished connections open by hand, because Exchange would end its sending side and
 * so hide the timeouts.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "HttpTestClient.h"
#include "support/TiedProcess.h"
#include "support/TrucoDbServer.h"

namespace truco::server {
namespace {

// Requests sent here: a few thousand; TRUCO_HOSTILE_REQUESTS asks for more.
int HostileRequests() {
    // Text that is no number gives 0 from atoi, and max lifts that to 1, so at least one request
    // is sent.
    const char* count = std::getenv("TRUCO_HOSTILE_REQUESTS");
    return count ? std::max(1, std::atoi(count)) : 3000;
}

// A negative descriptor means that no connection was made; Exchange and the slow-client test both
// check for it.
int Connect(unsigned short port) {
    return ConnectLoopback(port, 20);
}

// Sends the bytes, ends the sending side and reads the answer until the server closes.
std::string Exchange(unsigned short port, const std::string& bytes) {
    // A failed connection comes back as plain text without a status line. The checks for a 400
    // fail on it, while the random test notices a dead server through its honest client.
    const int fd = Connect(port);
    if (fd < 0) {
        return "no connection";
    }
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // With the sending side ended, a truncated request meets the end of input at once instead of
    // waiting for the read timeout. The result of send is not checked because a server may refuse
    // and close before it has taken all the bytes; MSG_NOSIGNAL turns that into an error instead
    // of a fatal SIGPIPE.
    std::string answer;
    char chunk[4096];
    ssize_t got = 0;
    // A close gives 0 and a reset gives -1; both end the loop and keep what had arrived by then.
    while ((got = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
}

// Content-Length is 4 because the card is sent with its quotes, so another body needs another
// length. TOKEN is replaced before use.
const std::string kGood =
    "PUT /RoomsTruco08082021/Public/12345/Match1/TurnCard.json HTTP/1.1\r\nHost: x\r\n"
    "Authorization: Bearer TOKEN\r\nContent-Type: application/json\r\nContent-Length: 4\r\n\r\n"
    "\"C4\"";

// A request spoiled one way or another, drawn from the seed.
std::string Spoiled(std::mt19937& random, const std::string& token) {
    // The real token goes in first, so the cut, altered and pipelined variants start from a
    // request that carries a real user's authorization.
    std::string request = kGood;
    request.replace(request.find("TOKEN"), 5, token);
    // Draws from 0 to n - 1, so n must be at least 1 and a result can index a string of n
    // characters.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    switch (pick(10)) {
        // The length kept runs from 0 to size - 1: the request may be empty but is never whole.
        case 0:  // cut anywhere
            return request.substr(0,
                                  static_cast<std::size_t>(pick(static_cast<int>(request.size()))));
        // Between one and eight positions are drawn. A position may come twice or receive the byte
        // it already had, so now and then the request stays valid.
        case 1:  // bytes changed anywhere
            for (int i = 0, n = 1 + pick(8); i < n; ++i) {
                request[static_cast<std::size_t>(pick(static_cast<int>(request.size())))] =
                    static_cast<char>(pick(256));
            }
            return request;
        case 2:  // a header far over the limit
            return "GET /RoomsTruco08082021.json HTTP/1.1\r\nX-Big: " +
                   std::string(64 * 1024, 'a') + "\r\n\r\n";
        // At most 99,999 of the 5,000,000 announced bytes follow, so the body is still incomplete
        // when the sending side ends.
        case 3:  // a body far over the limit, announced
            return "PUT /RoomsTruco08082021/Public/1/Match1/TurnCard.json HTTP/1.1\r\nHost: x\r\n"
                   "Content-Length: 5000000\r\n\r\n" +
                   std::string(static_cast<std::size_t>(pick(100000)), 'x');
        // A chunk size is hexadecimal, so "zz" cannot be read as one.
        case 4:  // a chunked body with broken sizes
            return "PUT /RoomsTruco08082021/Public/1/Match1/TurnCard.json HTTP/1.1\r\nHost: x\r\n"
                   "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n";
        case 5:  // a length that is no number
            return "PUT /x.json HTTP/1.1\r\nContent-Length: -12\r\n\r\nabc";
        // The noise may contain zero bytes, which is why it is built with a length and sent by its
        // size.
        case 6:  // no HTTP at all
        {
            std::string noise(static_cast<std::size_t>(1 + pick(2000)), '\0');
            for (auto& c : noise) {
                c = static_cast<char>(pick(256));
            }
            return noise;
        }
        case 7:  // an unknown version or method
            return pick(2) ? "GET /x.json HTTP/9.9\r\n\r\n" : "BREW /x.json HTTP/1.1\r\n\r\n";
        case 8:  // two lengths that disagree
            // The four body bytes fit the second length, while the first would leave "d" over as
            // the start of another request.
            return "PUT /x.json HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd";
        // A draw of 9 lands here. With pick(5) giving 2, three whole requests are followed by the
        // first half of a fourth.
        default:  // many good requests pipelined, the last one cut
        {
            std::string pipeline;
            for (int i = 0, n = 1 + pick(5); i < n; ++i) {
                pipeline += request;
            }
            return pipeline + request.substr(0, request.size() / 2);
        }
    }
}

TEST(HostileHttpTest, MalformedAndTruncatedRequestsNeverStopTheServer) {
    TrucoDbServer::Options options;
    options.settings["read-timeout-ms"] = "2000";
    options.settings["log-level"] = "off";
    TrucoDbServer server(options);
    HttpTestClient honest(server.Port());
    honest.SignUp();
    std::mt19937 random(1212);
    const int requests = HostileRequests();
    for (int i = 0; i < requests; ++i) {
        const auto answer = Exchange(server.Port(), Spoiled(random, honest.idToken));
        // A malformed request is answered 400 or not at all; never with a failure of ours.
        ASSERT_EQ(answer.find("HTTP/1.1 500"), std::string::npos) << "request " << i;
        // The honest client asks at 0, 250, 500 and so on, twelve times in the usual 3000
        // requests, which narrows a failure down to a stretch of 250.
        if (i % 250 == 0) {
            ASSERT_EQ(honest.Get("/RoomsTruco08082021.json").status, 200) << "after " << i;
        }
    }
    // This is the node that kGood writes. Its value is not compared, since an altered request may
    // have stored something else there.
    EXPECT_EQ(honest.Get("/RoomsTruco08082021/Public/12345/Match1/TurnCard.json").status, 200);
    EXPECT_EQ(server.Stop(), 0) << "the server was still running and ended cleanly";
}

TEST(HostileHttpTest, MalformedHttpIsAnswered400AndClosed) {
    TrucoDbServer server;
    const char* malformed[] = {
        "GARBAGE\r\n\r\n",
        "GET /x.json HTTP/1.1\r\nBad Header Line\r\n\r\n",
        "PUT /x.json HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd",
    };
    for (const char* request : malformed) {
        const auto answer = Exchange(server.Port(), request);
        // Searching backwards from position 0 can match only at the very start, so the first
        // answer on the connection has to be the 400.
        EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << request << "\n" << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    }
    const auto big = Exchange(
        server.Port(), "GET /x.json HTTP/1.1\r\nX: " + std::string(64 * 1024, 'a') + "\r\n\r\n");
    EXPECT_EQ(big.rfind("HTTP/1.1 400", 0), 0u) << big.substr(0, 200);
}

TEST(HostileHttpTest, SlowAndSilentClientsAreCutOffWhileOthersAreServed) {
    TrucoDbServer::Options options;
    options.settings["read-timeout-ms"] = "1000";
    options.settings["idle-timeout-ms"] = "1000";
    options.settings["log-level"] = "off";
    TrucoDbServer server(options);
    std::vector<int> slow;
    // Even connections stop in the middle of a header and odd ones send nothing at first, a
    // hundred of each.
    for (int i = 0; i < 200; ++i) {
        const int fd = Connect(server.Port());
        ASSERT_GE(fd, 0);
        if (i % 2 == 0) {
            // The last header has no line end, so the bytes sent later only lengthen its value and
            // never complete the request.
            const std::string start =
                "GET /RoomsTruco08082021.json HTTP/1.1\r\nHost: x\r\nX-Slow: ";
            ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        }
        slow.push_back(fd);
    }
    HttpTestClient honest(server.Port());
    honest.SignUp();
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(honest.Get("/RoomsTruco08082021.json").status, 200);
    }
    // Each slow client keeps dribbling bytes, yet its connection ends at the deadline.
    for (const int fd : slow) {
        char byte = 0;
        ssize_t got = 0;
        // Each round waits up to 20 ms for an answer, so a connection gets about 20 seconds, far
        // beyond the timeouts of one second set above.
        for (int round = 0; round < 1000; ++round) {
            ::send(fd, "a", 1, MSG_NOSIGNAL);
            timeval wait{0, 20000};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            got = ::recv(fd, &byte, 1, 0);
            // A receive timeout means that the connection is still open and the dribbling goes on.
            // A close (0), a byte received or another error ends the loop.
            if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                break;
            }
        }
        EXPECT_LE(got, 0) << "the server closed the slow connection without an answer";
        ::close(fd);
    }
    EXPECT_EQ(honest.Get("/RoomsTruco08082021.json").status, 200);
}

}  // namespace
}  // namespace truco::server
