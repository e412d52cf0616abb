#include "platform/database/DbBoards.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "DbAwait.h"
#include "platform/database/HttpRealtimeDatabase.h"

namespace truco::testing_db {
namespace {

using nlohmann::json;

const std::vector<DbBoardOrder> kOrders{{"general", "rankPoints", "gameSingle"},
                                        {"single", "winSingle", "gameSingle"}};

json Copy(int rankPoints, int winSingle, int gameSingle) {
    return json{{"rankPoints", rankPoints}, {"winSingle", winSingle}, {"gameSingle", gameSingle}};
}

std::vector<std::string> Keys(const std::vector<DbBoardPlace>& board) {
    std::vector<std::string> keys;
    for (const auto& place : board)
        keys.push_back(place.Key);
    return keys;
}

std::vector<std::vector<DbBoardPlace>> Sorted(const json& node) {
    const auto boards = DbBoards::Parse(
        DbBoards::FromNode(DbSnapshot("UsersTruco07032021", node.dump(), "1"), kOrders), kOrders);
    if (!boards)
        throw std::runtime_error("the boards sorted here do not parse");
    return *boards;
}

TEST(DbBoards, TiesGoByFewerGamesThenByTheOrderInWhichTheCopiesAreListed) {
    json node;
    node["30"] = Copy(10, 0, 4);
    node["200"] = Copy(10, 5, 2);  // listed before "30": keys go by their bytes
    node["100"] = Copy(10, 5, 2);
    node["4"] = Copy(0, 5, 1);  // no points: on the single board only
    node["5"] = Copy(12, 0, 9);
    node["6"] = json{{"rankPoints", 3.5}, {"winSingle", "7"}, {"gameSingle", 0}};
    const auto boards = Sorted(node);
    EXPECT_EQ(Keys(boards[0]), (std::vector<std::string>{"5", "100", "200", "30"}));
    EXPECT_EQ(Keys(boards[1]), (std::vector<std::string>{"4", "100", "200"}));
    EXPECT_EQ(json::parse(boards[0][0].RawJson), node["5"]);
}

TEST(DbBoards, ABoardHoldsItsFirstHundredPlacesOnly) {
    json node;
    for (int i = 0; i < 101; ++i)
        node[std::to_string(1000 + i)] = Copy(1 + i, 0, 0);
    const auto boards = Sorted(node);
    ASSERT_EQ(boards[0].size(), 100u);
    EXPECT_EQ(boards[0].front().Key, "1100");
    EXPECT_EQ(boards[0].back().Key, "1001");
    EXPECT_TRUE(boards[1].empty());
    EXPECT_TRUE(Sorted(json::object())[0].empty());
}

TEST(DbBoards, AnAnswerOfOtherBoardsOrAnotherShapeIsNotTaken) {
    const std::vector<std::string> answers{
        "null",
        "[]",
        R"({"general":{"score":"rankPoints","tie":"gameSingle","top":[]}})",
        R"({"general":{"score":"rankPoints","tie":"gameMultiplayer","top":[]},)"
        R"("single":{"score":"winSingle","tie":"gameSingle","top":[]}})",
        R"({"general":{"score":1,"tie":"gameSingle","top":[]},)"
        R"("single":{"score":"winSingle","tie":"gameSingle","top":[]}})",
        R"({"general":{"score":"rankPoints","tie":"gameSingle","top":[{"copy":{}}]},)"
        R"("single":{"score":"winSingle","tie":"gameSingle","top":[]}})",
        R"({"12345":{"rankPoints":3}})",
    };
    for (const auto& answer : answers)
        EXPECT_FALSE(DbBoards::Parse(answer, kOrders).has_value()) << answer;
    EXPECT_TRUE(DbBoards::Parse(R"({"general":{"score":"rankPoints","tie":"gameSingle","top":[]},)"
                                R"("single":{"score":"winSingle","tie":"gameSingle","top":[]}})",
                                kOrders)
                    .has_value());
}

// A server from before the boards: 404 for their route, the whole node for a read.
class ServerWithoutBoards {
  public:
    explicit ServerWithoutBoards(std::string node) : _node(std::move(node)) {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (_socket < 0 ||
            ::bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_socket, 16) != 0)
            throw std::runtime_error("no loopback port for the test");
        socklen_t length = sizeof address;
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~ServerWithoutBoards() {
        ::shutdown(_socket, SHUT_RDWR);
        ::close(_socket);
        _thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::vector<std::string> Targets() {
        std::lock_guard lock(_mutex);
        return _targets;
    }

  private:
    void Serve() {
        while (true) {
            const int connection = ::accept(_socket, nullptr, nullptr);
            if (connection < 0)
                return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const auto got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            const auto start = request.find(' ') + 1;
            const std::string target = request.substr(start, request.find(' ', start) - start);
            {
                std::lock_guard lock(_mutex);
                _targets.push_back(target);
            }
            const bool boards = target.starts_with("/leaderboards/");
            const std::string body = boards ? R"({"error":"no such route"})" : _node;
            const std::string reply =
                std::string("HTTP/1.1 ") + (boards ? "404 Not Found" : "200 OK") +
                "\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            [[maybe_unused]] const auto sent = ::write(connection, reply.data(), reply.size());
            ::close(connection);
        }
    }

    std::string _node;
    int _socket = -1;
    unsigned short _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::vector<std::string> _targets;
};

TEST(DbBoards, AServerWithoutBoardsIsReadWholeThenAndAfterwards) {
    json node;
    node["20"] = Copy(3, 1, 0);
    node["10"] = Copy(5, 0, 0);
    ServerWithoutBoards server(node.dump());
    HttpRealtimeDatabase database(server.Url(), nullptr);
    for (int visit = 0; visit < 2; ++visit) {
        const auto answered = Await([&](RealtimeDatabase::Continuation done) {
                                  database.GetBoards("UsersTruco07032021", kOrders, done);
                              }).outcome;
        ASSERT_TRUE(answered.IsCompleted()) << answered.Error;
        const auto boards = DbBoards::Parse(answered.Snapshot.GetRawJsonValue(), kOrders);
        ASSERT_TRUE(boards.has_value());
        EXPECT_EQ(Keys((*boards)[0]), (std::vector<std::string>{"10", "20"}));
        EXPECT_EQ(Keys((*boards)[1]), (std::vector<std::string>{"20"}));
    }
    database.Close();
    EXPECT_EQ(server.Targets(),
              (std::vector<std::string>{"/leaderboards/v1/UsersTruco07032021",
                                        "/UsersTruco07032021.json", "/UsersTruco07032021.json"}));
}

}  // namespace
}  // namespace truco::testing_db
