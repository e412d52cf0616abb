/*
 * Starts the database server for each test and checks it from outside, over HTTP. A test makes a
 * server, points a client at its port and signs up, which gives the client the ID token that its
 * later calls carry. The tree tests run once on each store; the others cover sign-in, restarts,
 * refusals, request limits, health and metrics. Tests that restart the server build a new client
 * from its port and hand it the old token.
 */
#include "support/TrucoDbServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "HttpTestClient.h"
#include "auth/TokenSigner.h"

namespace truco::server {
namespace {

using nlohmann::json;

const std::string kRoom = "/RoomsTruco08082021/Public/12345";
// The fields are not in key order, and objects come back sorted, so tests compare this after
// parsing and not as text.
const std::string kInfoRoom = R"({"CurrentDate":"12/31/2026 23:59:59","Name":"12345",)"
                              R"("Password":"abcd","Status":"Waiting","Type":"Public",)"
                              R"("Players":["Ana"],"AvatarPlayers":["Basico"],)"
                              R"("IdPlayers":[10001],"DeckRoom":"Cards0;Black"})";

// Reads the key the server signs its tokens with from the data folder, so a test can sign tokens
// of its own. The result is empty if the file cannot be opened.
std::string SigningKey(const TrucoDbServer& server) {
    std::ifstream in(server.DataDir() / "token.key", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tree over HTTP, the same on both stores.
class TreeOverHttpTest : public ::testing::TestWithParam<TrucoDbServer::StoreKind> {
  protected:
    static void SetUpTestSuite() {}
    // The server comes first because the client needs its port. Signing up gives the client a
    // token, without which tree requests are answered 401.
    void SetUp() override {
        server_ = std::make_unique<TrucoDbServer>(TrucoDbServer::Options{GetParam(), {}, {}});
        client_ = std::make_unique<HttpTestClient>(server_->Port());
        client_->SignUp();
    }
    std::unique_ptr<TrucoDbServer> server_;
    std::unique_ptr<HttpTestClient> client_;
};

TEST_P(TreeOverHttpTest, ReadsBackRecordsHandsAndCardsAsWritten) {
    auto& c = *client_;
    EXPECT_EQ(c.Put(kRoom + "/InfoRoom.json", kInfoRoom).status, 200);
    EXPECT_EQ(c.Put(kRoom + "/Match1/Hands/2.json", R"([ "C4", "D7", "SQ" ])").status, 200);
    EXPECT_EQ(c.Put(kRoom + "/Match1/TurnCard.json", R"("HA")").status, 200);

    EXPECT_EQ(c.Get(kRoom + "/Match1/Hands/2.json").body, R"(["C4","D7","SQ"])");
    EXPECT_EQ(c.Get(kRoom + "/Match1/TurnCard.json").body, R"("HA")");
    EXPECT_EQ(json::parse(c.Get(kRoom + "/InfoRoom.json").body), json::parse(kInfoRoom));
    // A missing node is answered with the JSON null, not with an error status.
    EXPECT_EQ(c.Get(kRoom + "/Match2.json").body, "null");
    // A shallow read gives each child as true without its content; a leaf has no children, so it
    // comes back as its own value.
    EXPECT_EQ(c.Get(kRoom + ".json?shallow=true").body, R"({"InfoRoom":true,"Match1":true})");
    EXPECT_EQ(c.Get(kRoom + "/Match1/TurnCard.json?shallow=true").body, R"("HA")");
}

TEST_P(TreeOverHttpTest, ListsRoomsByTheirInfoAlone) {
    auto& c = *client_;
    ASSERT_EQ(c.Put(kRoom + "/InfoRoom.json", kInfoRoom).status, 200);
    ASSERT_EQ(c.Put(kRoom + "/Match1/Hands/0.json", R"(["C4","D7","SQ"])").status, 200);
    // Room 20000 has no InfoRoom, so it must be left out of the list, and when no child qualifies
    // the answer is null.
    ASSERT_EQ(c.Put("/RoomsTruco08082021/Public/20000/Match1/TurnCard.json", R"("C4")").status,
              200);
    const auto listed =
        json::parse(c.Get("/RoomsTruco08082021/Public.json?childOfEach=InfoRoom").body);
    EXPECT_EQ(listed, json({{"12345", json::parse(kInfoRoom)}}));
    EXPECT_EQ(c.Get("/RoomsTruco08082021/Private.json?childOfEach=InfoRoom").body, "null");
}

TEST_P(TreeOverHttpTest, ConditionalWritesApplyOnlyOnTheVersionRead) {
    auto& c = *client_;
    const std::string info = kRoom + "/InfoRoom.json";
    const auto absent = c.Get(info);
    EXPECT_EQ(absent.Header("ETag"), "\"0\"");
    auto auth = std::map<std::string, std::string>{{"Authorization", "Bearer " + c.idToken}};

    auto create = auth;
    create["If-Match"] = "\"0\"";
    const auto created = c.Send("PUT", info, kInfoRoom, create);
    ASSERT_EQ(created.status, 200);
    EXPECT_EQ(created.Header("ETag"), c.Get(info).Header("ETag"));

    // A second creation loses: the room exists now.
    const auto lost = c.Send("PUT", info, kInfoRoom, create);
    EXPECT_EQ(lost.status, 412);
    // A 412 carries the value and ETag that are there now, so the loser can decide again without
    // another read.
    EXPECT_EQ(json::parse(lost.body), json::parse(kInfoRoom));
    EXPECT_EQ(lost.Header("ETag"), created.Header("ETag"));

    auto update = auth;
    update["If-Match"] = created.Header("ETag");
    auto ready = json::parse(kInfoRoom);
    ready["Status"] = "Ready";
    EXPECT_EQ(c.Send("PUT", info, ready.dump(), update).status, 200);
    // The first update changed the version, so the same If-Match fails now. Had this write been
    // applied, Status would be back to Waiting.
    EXPECT_EQ(c.Send("PUT", info, kInfoRoom, update).status, 412);
    EXPECT_EQ(json::parse(c.Get(info).body)["Status"], "Ready");
}

TEST_P(TreeOverHttpTest, PatchPostAndDeleteChangeOnlyWhatTheySay) {
    auto& c = *client_;
    ASSERT_EQ(c.Put(kRoom + "/Match1/TurnCard.json", R"("C4")").status, 200);
    // PATCH replaces the children it names and removes those given as null: here Hands is added
    // and TurnCard goes.
    const auto patched = c.Send("PATCH", kRoom + "/Match1.json",
                                R"({"Hands":{"1":["H3","S2","DK"]},"TurnCard":null})",
                                {{"Authorization", "Bearer " + c.idToken}});
    EXPECT_EQ(patched.status, 200);
    EXPECT_EQ(c.Get(kRoom + "/Match1.json").body, R"({"Hands":{"1":["H3","S2","DK"]}})");

    const std::string played =
        R"({"myCard":"NA","currentRound":-1,"isHidden":false,"wantTruco":true,)"
        R"("myAnswerTruco":-1,"myPosition":2,"myCounter":0})";
    std::vector<std::string> keys;
    for (int i = 0; i < 3; ++i) {
        const auto posted = c.Send("POST", kRoom + "/Match1/AnswersAboutTruco.json", played,
                                   {{"Authorization", "Bearer " + c.idToken}});
        // Keys the rules do not name are refused, whatever the method.
        EXPECT_EQ(posted.status, 400) << posted.body;
    }

    EXPECT_EQ(c.Delete(kRoom + ".json").status, 200);
    EXPECT_EQ(c.Get(kRoom + ".json").body, "null");
    // Deleting what is already gone succeeds too, so a DELETE can be repeated.
    EXPECT_EQ(c.Delete(kRoom + ".json").status, 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, TreeOverHttpTest,
                         ::testing::Values(TrucoDbServer::StoreKind::Memory,
                                           TrucoDbServer::StoreKind::Sqlite),
                         [](const auto& store) {
                             return store.param == TrucoDbServer::StoreKind::Memory ? "Memory"
                                                                                    : "Sqlite";
                         });

TEST(SignInTest, TokensAreCheckedRefreshedAndRevoked) {
    TrucoDbServer server;
    HttpTestClient c(server.Port());
    const std::string target = "/UsersTruco07032021.json";

    EXPECT_EQ(c.Send("GET", target).status, 401);
    c.SignUp();
    ASSERT_EQ(c.Get(target).status, 200);

    const std::string good = c.idToken;
    const TokenSigner signer(SigningKey(server));
    const auto now = std::chrono::system_clock::now();
    struct Case {
        const char* what;
        std::string token;
    };
    std::string flipped = good;
    // Picks a letter that surely differs from the one there: A becomes B, and anything else
    // becomes A.
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    // The expired token is signed with the server's own key, and the token of another key has an
    // hour left, so neither can be refused for the other's reason.
    const Case refused[] = {
        {"a changed token", flipped},
        {"an expired token", signer.Sign(c.userId, now - std::chrono::seconds(1))},
        {"a token of another key",
         TokenSigner(std::string(32, 'k')).Sign(c.userId, now + std::chrono::hours(1))},
        {"no signature", good.substr(0, good.rfind('.'))},
        {"garbage", "not-a-token"},
    };
    for (const auto& test : refused) {
        c.idToken = test.token;
        EXPECT_EQ(c.Get(target).status, 401) << test.what;
    }
    // The counterpart of the expired case: the same signer with five minutes left is accepted,
    // which shows that the expiry alone made the difference.
    c.idToken = signer.Sign(c.userId, now + std::chrono::minutes(5));
    EXPECT_EQ(c.Get(target).status, 200) << "a token the server's key signed";

    const json refresh = {{"refreshToken", c.refreshToken}};
    const auto refreshed = c.Send("POST", "/auth/v1/token", refresh.dump());
    ASSERT_EQ(refreshed.status, 200);
    EXPECT_EQ(json::parse(refreshed.body)["localId"], c.userId);
    EXPECT_EQ(json::parse(refreshed.body)["expiresIn"], 3600);

    EXPECT_EQ(c.Send("POST", "/auth/v1/signOut", refresh.dump()).status, 200);
    // Signing out revokes the refresh token, which then gets 401. A body with no refreshToken at
    // all is a malformed request and gets 400.
    EXPECT_EQ(c.Send("POST", "/auth/v1/token", refresh.dump()).status, 401);
    EXPECT_EQ(c.Send("POST", "/auth/v1/token", "{}").status, 400);
}

TEST(SignInTest, TheKeyIsMadeOnceReadableByItsOwnerOnlyAndNeverLogged) {
    TrucoDbServer::Options options;
    options.settings["log-level"] = "info";
    TrucoDbServer server(options);
    struct stat info {};
    ASSERT_EQ(::stat((server.DataDir() / "token.key").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 lets the owner read and
    // write and gives nobody else access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string key = SigningKey(server);

    HttpTestClient c(server.Port());
    c.SignUp();
    ASSERT_EQ(server.Stop(), 0);
    server.Start();
    // A new key after a restart would make the tokens issued before it invalid, and the read below
    // would get 401.
    EXPECT_EQ(SigningKey(server), key);
    HttpTestClient again(server.Port());
    again.idToken = c.idToken;
    EXPECT_EQ(again.Get("/UsersTruco07032021.json").status, 200) << "tokens outlive a restart";

    const auto log = server.Log();
    EXPECT_EQ(log.find(c.idToken), std::string::npos);
    EXPECT_EQ(log.find(c.refreshToken), std::string::npos);
}

TEST(PersistenceTest, TheTreeSurvivesARestartOnSqlite) {
    TrucoDbServer server(TrucoDbServer::Options{TrucoDbServer::StoreKind::Sqlite, {}, {}});
    HttpTestClient c(server.Port());
    c.SignUp();
    ASSERT_EQ(c.Put(kRoom + "/InfoRoom.json", kInfoRoom).status, 200);
    ASSERT_EQ(server.Stop(), 0) << server.Log();
    server.Start();
    HttpTestClient after(server.Port());
    after.idToken = c.idToken;
    EXPECT_EQ(json::parse(after.Get(kRoom + "/InfoRoom.json").body), json::parse(kInfoRoom));
    // The refresh token is kept too.
    EXPECT_EQ(
        after.Send("POST", "/auth/v1/token", json{{"refreshToken", c.refreshToken}}.dump()).status,
        200);
}

TEST(RulesOverHttpTest, RefusesWhatTheRulesRefuseWithAReason) {
    TrucoDbServer server;
    HttpTestClient owner(server.Port());
    owner.SignUp();
    HttpTestClient other(server.Port());
    other.SignUp();
    const std::string profile =
        R"({"id":123456,"recoveryPassword":0,"name":"Ana","winSingle":3,"winMultiplayer":1,)"
        R"("rankPoints":40,"gameSingle":5,"gameMultiplayer":2,"avatar":"Basico",)"
        R"("lastLogin":"03/07/2027 13:05:00"})";
    const std::string copy = "/UsersTruco07032021/123456.json";
    // The first user to write the copy becomes its owner; from then on the other user can neither
    // write nor delete it.
    ASSERT_EQ(owner.Put(copy, profile).status, 200);
    EXPECT_EQ(owner.Put(copy, profile).status, 200) << "the owner writes it again";
    EXPECT_EQ(other.Put(copy, profile).status, 403);
    EXPECT_EQ(other.Delete(copy).status, 403);
    EXPECT_EQ(owner.Delete(copy).status, 200);
    // The record of who owns the copy outlasts the copy itself, so deleting it does not free the
    // name for another user.
    EXPECT_EQ(other.Put(copy, profile).status, 403) << "a removed copy stays its owner's";

    std::string deep = kRoom;
    // kRoom has 3 keys, so 30 more make 33, one past the limit of 32.
    for (int i = 0; i < 30; ++i) {
        deep += "/k";
    }
    const std::string hugeKey(769, 'k');
    // says is a piece of text the reply must hold, so a case cannot pass by being refused for some
    // other reason. In the UTF-8 case, C3 opens a two-byte letter but 28 cannot continue one. In
    // the long card text, the single x puts every two-byte letter at an odd offset, so a cut after
    // an even number of bytes splits a letter.
    struct Case {
        const char* what;
        std::string method;
        std::string target;
        std::string body;
        int status;
        std::string says;
    } cases[] = {
        {"a key with a dot", "PUT", "/RoomsTruco08082021/Public/a.b/Match1/TurnCard.json",
         R"("C4")", 400, "'.'"},
        {"a key with a dollar", "GET", "/RoomsTruco08082021/Public/a$b.json", "", 400, "'$'"},
        {"an escaped slash", "GET", "/RoomsTruco08082021/Public/a%2Fb.json", "", 400, "'/'"},
        {"a control character", "GET", "/RoomsTruco08082021/Public/a%01b.json", "", 400, "control"},
        {"a key that is no text", "PUT", "/RoomsTruco08082021/Public/a%C3%28/Match1/TurnCard.json",
         R"("C4")", 400, "UTF-8"},
        {"an empty key", "GET", "/RoomsTruco08082021//x.json", "", 400, "empty key"},
        {"a key too long", "GET", "/RoomsTruco08082021/" + hugeKey + ".json", "", 400, "768"},
        {"a bad key inside the value", "PUT", kRoom + "/Match1.json", R"({"Hands":{"a[0]":1}})",
         400, "'['"},
        {"a path too deep", "GET", deep + ".json", "", 400, "deeper than 32"},
        {"a value too deep", "PUT", kRoom + "/Match1/TurnCard.json",
         std::string(40, '[') + std::string(40, ']'), 400, "deeper than 32"},
        {"a body that is not JSON", "PUT", kRoom + "/Match1/TurnCard.json", "{C4", 400, "not JSON"},
        {"a bad card", "PUT", kRoom + "/Match1/TurnCard.json", R"("Z9")", 400,
         "'Z9' is not a card"},
        // The message quotes the text cut short, here inside a two-byte letter.
        {"a long card text of many-byte letters", "PUT", kRoom + "/Match1/TurnCard.json",
         "\"x\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
         "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\"",
         400, "is not a card"},
        {"outside the roots", "PUT", "/Elsewhere.json", "1", 403, "no writes"},
        {"reading the whole tree", "GET", "/.json", "", 403, "no reads"},
        {"another method", "OPTIONS", kRoom + ".json", "", 405, "GET, PUT"},
    };
    // All cases go out with the owner's valid token, so a 401 cannot hide the refusal being
    // tested.
    for (const auto& test : cases) {
        const auto reply = owner.Send(test.method, test.target, test.body,
                                      {{"Authorization", "Bearer " + owner.idToken}});
        EXPECT_EQ(reply.status, test.status) << test.what << ": " << reply.body;
        EXPECT_NE(reply.body.find(test.says), std::string::npos) << test.what << ": " << reply.body;
    }
}

TEST(RulesOverHttpTest, ABodyOverTheLimitIsRefused) {
    TrucoDbServer::Options options;
    options.settings["max-body-bytes"] = "1000";
    TrucoDbServer server(options);
    HttpTestClient c(server.Port());
    c.SignUp();
    // The body is 2002 bytes with its quotes. It is no valid card either, which would also give
    // 400, so the message has to tell the two refusals apart.
    const auto reply = c.Put(kRoom + "/Match1/TurnCard.json", "\"" + std::string(2000, 'x') + "\"");
    EXPECT_EQ(reply.status, 400);
    EXPECT_NE(reply.body.find("too large"), std::string::npos) << reply.body;
    HttpTestClient next(server.Port());
    next.idToken = c.idToken;
    EXPECT_EQ(next.Put(kRoom + "/Match1/TurnCard.json", R"("C4")").status, 200);
}

TEST(RateLimitTest, TooManyRequestsAreAnswered429WithAWait) {
    TrucoDbServer::Options options;
    // With rates this low almost nothing is refilled while the test runs, so the bursts are the
    // whole allowance: 2 sign-ups, and 3 requests by a signed-in user.
    options.settings["user-rate"] = "0.001";
    options.settings["user-burst"] = "3";
    options.settings["sign-up-rate"] = "0.001";
    options.settings["sign-up-burst"] = "2";
    TrucoDbServer server(options);
    HttpTestClient c(server.Port());
    c.SignUp();
    c.SignUp();
    const auto refused = c.Send("POST", "/auth/v1/signUp", "{}");
    EXPECT_EQ(refused.status, 429);
    EXPECT_FALSE(refused.Header("Retry-After").empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.Get(kRoom + ".json").status, 200);
    }
    const auto limited = c.Get(kRoom + ".json");
    EXPECT_EQ(limited.status, 429);
    EXPECT_FALSE(limited.Header("Retry-After").empty());
}

TEST(OperationsTest, HealthAndMetricsAnswerWithoutAToken) {
    TrucoDbServer server;
    HttpTestClient c(server.Port());
    const auto health = c.Send("GET", "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok");
    c.SignUp();
    // This read is allowed, while the next one is outside the roots and gets 403. The counters
    // below follow from that: one of each status, and two in the +Inf bucket, which counts every
    // request of the route.
    c.Get("/RoomsTruco08082021.json");
    c.Get("/Elsewhere.json");
    // The server counts a connection as closed once it has read the end of it: the start-up
    // check's connections may still be open for a moment, so the count is read until it is
    // down to this client's own.
    auto metrics = c.Send("GET", "/metrics");
    // The newline in the search text keeps 1 from matching 10 or 12. The wait gives up after 100
    // tries of 20 ms, about 2 seconds.
    for (int attempt = 0; attempt < 100 &&
                          metrics.body.find("truco_db_open_connections 1\n") == std::string::npos;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        metrics = c.Send("GET", "/metrics");
    }
    EXPECT_EQ(metrics.status, 200);
    // The last entry has no number, because the test only asks that store reads were timed, not
    // how many there were.
    for (const char* line :
         {"truco_db_requests_total{route=\"tree_get\",status=\"200\"} 1",
          "truco_db_requests_total{route=\"tree_get\",status=\"403\"} 1",
          "truco_db_requests_total{route=\"sign_up\",status=\"200\"} 1",
          "truco_db_request_duration_seconds_bucket{route=\"tree_get\",le=\"+Inf\"} 2",
          "truco_db_open_connections 1", "truco_db_store_duration_seconds_count{call=\"read\"}"}) {
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << "\n" << metrics.body;
    }
    // An unknown path is 404, while a known path with the wrong method is 405.
    EXPECT_EQ(c.Send("GET", "/nowhere").status, 404);
    EXPECT_EQ(c.Send("POST", "/healthz").status, 405);
}

}  // namespace
}  // namespace truco::server
