/*
 * Drives the HTTP database client against a live server, a closed port and a listener that never
 * answers, and checks how each request ends. Calls are asynchronous, so most tests hand a lambda
 * to Await, which supplies the continuation and returns the outcome together with the thread that
 * delivered it. Tests that read or write real data sign in first and share that sign-in service
 * with the database. The others pass no service, because their requests are meant to fail before a
 * token matters.
 */
#include "platform/database/HttpRealtimeDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "DbAwait.h"
#include "SilentListener.h"
#include "platform/database/FaultyRealtimeDatabase.h"
#include "platform/database/ThreadDbScheduler.h"
#include "platform/signin/HttpSignInService.h"
#include "support/TrucoDbServer.h"

namespace truco::testing_db {
namespace {

using Continuation = RealtimeDatabase::Continuation;

TEST(HttpRealtimeDatabase, EveryKeyIsPercentEncodedSoNoKeyChangesTheRequest) {
    struct Case {
        std::string path;
        std::string url;
    };
    // Slashes separate keys and stay as they are, while a reserved byte inside a key is escaped. A
    // raw "?" in "a?shallow=true&x" would start a query and turn the request into a different one.
    // Escaping works on bytes, so the two UTF-8 bytes C3 A9 become %C3%A9. The empty path and a
    // lone slash both name the root.
    const std::vector<Case> cases{
        {"", "http://db/.json"},
        {"/", "http://db/.json"},
        {"RoomsTruco08082021/Public/12345/InfoRoom",
         "http://db/RoomsTruco08082021/Public/12345/InfoRoom.json"},
        {"RoomsTruco08082021/Private/Sala da Ana",
         "http://db/RoomsTruco08082021/Private/Sala%20da%20Ana.json"},
        {"RoomsTruco08082021/Private/a?shallow=true&x",
         "http://db/RoomsTruco08082021/Private/a%3Fshallow%3Dtrue%26x.json"},
        {"RoomsTruco08082021/Private/100%+", "http://db/RoomsTruco08082021/Private/100%25%2B.json"},
        {"RoomsTruco08082021/Private/Mesa\xc3\xa9",
         "http://db/RoomsTruco08082021/Private/Mesa%C3%A9.json"},
        {"RoomsTruco08082021/Private/..\\x",
         "http://db/RoomsTruco08082021/Private/%2E%2E%5Cx.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // DbPath throws from its constructor for this key, so the row ends here and NodeUrl is not
        // called.
        if (c.path.find("..") != std::string::npos) {
            EXPECT_THROW(DbPath(c.path), std::invalid_argument) << "a dot is no key at all";
            continue;
        }
        EXPECT_EQ(HttpRealtimeDatabase::NodeUrl("http://db", DbPath(c.path), ""), c.url);
    }
}

TEST(HttpRealtimeDatabase, AServerThatIsDownOrSilentFaultsTheRequestOnTheWorker) {
    // The listener binds to a port the kernel picks, so closing it leaves an address that refuses
    // connections.
    SilentListener down;
    const std::string downUrl = down.Url();
    down.Close();
    // Stays open through the loop: the connection succeeds but no answer comes, so only the
    // client's own limits can end the request.
    SilentListener silent;

    struct Case {
        std::string what;
        std::string url;
    };
    for (const auto& c : std::vector<Case>{{"down", downUrl}, {"silent", silent.Url()}}) {
        SCOPED_TRACE(c.what);
        // The small limits keep the silent case short; the refused connection fails without them.
        HttpRealtimeDatabase db(c.url, nullptr, CurlWorker::Options{300, 300});
        const auto answer =
            Await([&](Continuation done) { db.GetValue("RoomsTruco08082021", done); });
        EXPECT_TRUE(answer.outcome.IsFaulted());
        EXPECT_FALSE(answer.outcome.Error.empty());
        EXPECT_NE(answer.thread, std::this_thread::get_id());
    }
}

TEST(HttpRealtimeDatabase, CloseCancelsTransfersOnTheWayAndLaterCalls) {
    SilentListener silent;
    // Limits this long cannot end the requests during the test, which leaves Close as the only
    // thing that can.
    HttpRealtimeDatabase db(silent.Url(), nullptr, CurlWorker::Options{60000, 60000});
    std::atomic<int> cancelled{0};
    constexpr int REQUESTS = 8;
    for (int i = 0; i < REQUESTS; ++i)
        db.SetValue("RoomsTruco08082021/Public/1/Match1/TurnCard", std::string("C4"),
                    [&](const DbOutcome& outcome) { cancelled += outcome.IsCancelled(); });
    // Close may return only after every pending continuation has run, because the count is read
    // right after it with no further wait.
    db.Close();
    EXPECT_EQ(cancelled.load(), REQUESTS);
    // A plain bool is enough here: after Close the continuation has to run before GetValue
    // returns, since nothing waits for it.
    bool later = false;
    db.GetValue("RoomsTruco08082021",
                [&](const DbOutcome& outcome) { later = outcome.IsCancelled(); });
    EXPECT_TRUE(later);
}

TEST(HttpRealtimeDatabase, ABadPathOrValueFaultsWithoutARequest) {
    SilentListener silent;  // would hang any request that was sent
    HttpRealtimeDatabase db(silent.Url(), nullptr, CurlWorker::Options{60000, 60000});
    const std::vector<std::pair<std::string, std::function<void(Continuation)>>> requests{
        {"bad key", [&](Continuation done) { db.GetValue("RoomsTruco08082021/a.b", done); }},
        {"bad child key",
         [&](Continuation done) { db.GetChildOfEach("RoomsTruco08082021", "a$b", done); }},
        {"not JSON",
         [&](Continuation done) { db.SetRawJsonValue("RoomsTruco08082021/x", "{", done); }},
        {"bad key in value",
         [&](Continuation done) {
             // This value parses as JSON, but the keys inside a value must obey the same rules as
             // the keys of a path.
             db.SetRawJsonValue("RoomsTruco08082021/x", R"({"#":1})", done);
         }},
        {"bad key to remove", [&](Continuation done) { db.RemoveValue("Rooms/[x]", done); }},
    };
    for (const auto& [what, request] : requests) {
        SCOPED_TRACE(what);
        const auto answer = Await(request);
        // Bad input is reported through the continuation, not by an exception, so a caller handles
        // it in the same place as a network fault.
        EXPECT_TRUE(answer.outcome.IsFaulted());
        EXPECT_NE(answer.thread, std::this_thread::get_id());
    }
}

TEST(HttpRealtimeDatabase, RequestsOneAfterAnotherShareOneConnection) {
    TrucoDbServer server;
    auto signIn = std::make_shared<HttpSignInService>(server.BaseUrl());
    ASSERT_EQ(AwaitSignIn(*signIn).Kind, SignInOutcomeKind::Completed);
    HttpRealtimeDatabase db(server.BaseUrl(), signIn);
    for (int i = 0; i < 20; ++i) {
        // i % 4 keeps the parity of i, so keys 0 and 2 are only written and keys 1 and 3 only
        // read. The reads therefore ask for nodes this test never fills, and they must complete as
        // well.
        const std::string path =
            "RoomsTruco08082021/Public/1/Match1/Analyse/" + std::to_string(i % 4);
        // Each answer is awaited before the next request starts, so two are never on the way
        // together and a second connection has no excuse.
        const auto answer = Await([&](Continuation done) {
            if (i % 2 == 0)
                db.SetValue(path, std::string("600"), done);
            else
                db.GetValue(path, done);
        });
        ASSERT_TRUE(answer.outcome.IsCompleted()) << answer.outcome.Error;
    }
    EXPECT_EQ(db.ConnectionsOpened(), 1);
}

TEST(HttpRealtimeDatabase, AnHttpsAddressIsNeverSpokenToInPlainText) {
    TrucoDbServer server;  // speaks plain HTTP only
    // Same port as the running server, with only the scheme changed, so a client that fell back to
    // plain HTTP would get an answer.
    const std::string https = "https://127.0.0.1:" + std::to_string(server.Port());
    HttpRealtimeDatabase db(https, nullptr, CurlWorker::Options{5000, 5000});
    const auto answer = Await([&](Continuation done) { db.GetValue("RoomsTruco08082021", done); });
    EXPECT_TRUE(answer.outcome.IsFaulted()) << "the TLS handshake must fail, not fall back";
    EXPECT_FALSE(answer.outcome.Error.empty());
}

TEST(HttpRealtimeDatabase, BehindAFaultWrapperALostAnswerLeavesTheWriteOnTheServer) {
    TrucoDbServer server;
    auto signIn = std::make_shared<HttpSignInService>(server.BaseUrl());
    ASSERT_EQ(AwaitSignIn(*signIn).Kind, SignInOutcomeKind::Completed);
    auto http = std::make_shared<HttpRealtimeDatabase>(server.BaseUrl(), signIn);
    DbFaultPlan plan;
    plan.lossAfter = 1;
    plan.timeout = 0.05;
    // The wrapper and the test share one HTTP database, so the test can look at the server without
    // going through the faults.
    FaultyRealtimeDatabase faulty(http, std::make_shared<ThreadDbScheduler>(), plan);
    const std::string path = "RoomsTruco08082021/Public/2/Match1/TurnCard";
    const auto lost =
        Await([&](Continuation done) { faulty.SetValue(path, std::string("SK"), done); });
    // A fault tells the caller that no answer came, not that the write failed; code that retries
    // must allow for a write that already took effect.
    EXPECT_TRUE(lost.outcome.IsFaulted());
    const auto read = Await([&](Continuation done) { http->GetValue(path, done); });
    EXPECT_EQ(read.outcome.Snapshot.Value(), "SK")
        << "the server applied what the device never heard of";
    faulty.Close();
}

}  // namespace
}  // namespace truco::testing_db
