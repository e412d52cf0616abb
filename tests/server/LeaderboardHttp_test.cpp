/*
 * Checks the leaderboard address of a running server over HTTP, once for each kind of store. SetUp
 * starts a new server for each test and signs up the client that reads the boards, while copies
 * are written by players with sign-ups of their own. The tests parse the JSON answer and compare
 * the order of the keys, then check the refusals for a missing token, a wrong method and wrong
 * paths.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "HttpTestClient.h"
#include "support/TrucoDbServer.h"

namespace truco::server {
namespace {

using nlohmann::json;

// Unlike the tree's paths, this one has no .json ending.
const std::string kBoards = "/leaderboards/v1/UsersTruco07032021";

// Multiplayer wins are fixed at 0, so these copies never reach the "multi" board.
std::string Copy(int id, int rankPoints, int winSingle, int gameSingle) {
    return json{{"id", id},
                {"recoveryPassword", 0},
                {"name", "Player " + std::to_string(id)},
                {"winSingle", winSingle},
                {"winMultiplayer", 0},
                {"rankPoints", rankPoints},
                {"gameSingle", gameSingle},
                {"gameMultiplayer", 0},
                {"avatar", "Basico"},
                {"lastLogin", "01/02/2026 10:00:00"}}
        .dump();
}

// A missing board or field throws through at() and fails the test, so it cannot pass for an empty
// board.
std::vector<std::string> KeysOn(const json& boards, const std::string& board) {
    std::vector<std::string> keys;
    for (const auto& entry : boards.at(board).at("top")) {
        keys.push_back(entry.at("key").get<std::string>());
    }
    return keys;
}

class LeaderboardsOverHttpTest : public ::testing::TestWithParam<TrucoDbServer::StoreKind> {
  protected:
    void SetUp() override {
        server_ = std::make_unique<TrucoDbServer>(TrucoDbServer::Options{GetParam(), {}, {}});
        client_ = std::make_unique<HttpTestClient>(server_->Port());
        client_->SignUp();
    }
    // Each copy is written by a player of its own, as the copies belong to their writers.
    void WriteCopyAsItsPlayer(int id, const std::string& copy) {
        HttpTestClient player(server_->Port());
        player.SignUp();
        // The assertion covers the write alone: a refused copy is reported here, before any board
        // is read.
        ASSERT_EQ(player.Put("/UsersTruco07032021/" + std::to_string(id) + ".json", copy).status,
                  200);
    }
    std::unique_ptr<TrucoDbServer> server_;
    std::unique_ptr<HttpTestClient> client_;
};

TEST_P(LeaderboardsOverHttpTest, AnswersEveryBoardInItsOrderWithTheCopies) {
    // The copies are written in neither key nor score order, so the order of arrival cannot pass
    // for the right one. On "general", 30003 leads with 12 points, 10002 and 20001 tie at 10 and
    // are split by 2 games against 5, and 1000 is left out with 0 points. On "single", 20001 drops
    // out with no wins.
    WriteCopyAsItsPlayer(20001, Copy(20001, 10, 0, 5));
    WriteCopyAsItsPlayer(10002, Copy(10002, 10, 3, 2));
    WriteCopyAsItsPlayer(30003, Copy(30003, 12, 3, 2));
    WriteCopyAsItsPlayer(1000, Copy(1000, 0, 3, 2));

    const auto reply = client_->Get(kBoards);
    ASSERT_EQ(reply.status, 200) << reply.body;
    const auto boards = json::parse(reply.body);
    // More points first; equal points, fewer single-player games first.
    EXPECT_EQ(KeysOn(boards, "general"), (std::vector<std::string>{"30003", "10002", "20001"}));
    // Equal wins and games: in the order a read lists the copies, by their keys' bytes.
    EXPECT_EQ(KeysOn(boards, "single"), (std::vector<std::string>{"1000", "10002", "30003"}));
    EXPECT_TRUE(KeysOn(boards, "multi").empty());
    EXPECT_EQ(boards["general"]["score"], "rankPoints");
    EXPECT_EQ(boards["general"]["tie"], "gameSingle");
    // Both sides are parsed, so spacing and the order of the fields do not matter.
    EXPECT_EQ(boards["general"]["top"][0]["copy"], json::parse(Copy(30003, 12, 3, 2)));

    // A copy removed by its player leaves the boards.
    HttpTestClient owner(server_->Port());
    // The same signed-up client writes and later deletes the copy, because it belongs to its
    // writer.
    owner.SignUp();
    ASSERT_EQ(owner.Put("/UsersTruco07032021/40004.json", Copy(40004, 99, 0, 0)).status, 200);
    // With 99 points the new copy passes 30003, which has 12 and must lead again after the
    // removal.
    EXPECT_EQ(KeysOn(json::parse(client_->Get(kBoards).body), "general").front(), "40004");
    ASSERT_EQ(owner.Delete("/UsersTruco07032021/40004.json").status, 200);
    EXPECT_EQ(KeysOn(json::parse(client_->Get(kBoards).body), "general").front(), "30003");
}

TEST_P(LeaderboardsOverHttpTest, RefusesAsTheTreeRefuses) {
    // Send adds no token by itself, so this request goes out without authorization.
    EXPECT_EQ(client_->Send("GET", kBoards).status, 401);
    // The token is valid here, which leaves the method as the reason for the refusal.
    EXPECT_EQ(client_->Send("PUT", kBoards, "{}", {{"Authorization", "Bearer " + client_->idToken}})
                  .status,
              405);
    EXPECT_EQ(client_->Get("/leaderboards/v1/RoomsTruco08082021").status, 404);
    EXPECT_EQ(client_->Get("/leaderboards/v1/UsersTruco07032021/10001").status, 404);
    // The path ends in an incomplete percent escape, so it cannot be decoded.
    EXPECT_EQ(client_->Get("/leaderboards/v1/Users%2").status, 400);
}

INSTANTIATE_TEST_SUITE_P(Stores, LeaderboardsOverHttpTest,
                         ::testing::Values(TrucoDbServer::StoreKind::Memory,
                                           TrucoDbServer::StoreKind::Sqlite),
                         [](const auto& store) {
                             // The returned text becomes part of the test's name, where GoogleTest
                             // accepts letters, digits and underscores.
                             return store.param == TrucoDbServer::StoreKind::Memory ? "Memory"
                                                                                    : "Sqlite";
                         });

}  // namespace
}  // namespace truco::server
