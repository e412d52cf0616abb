// The HTTP sign-in and the HTTP database's use of its tokens, against a real truco-db.
#include "platform/signin/HttpSignInService.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DbAwait.h"
#include "platform/database/HttpRealtimeDatabase.h"
#include "support/TrucoDbServer.h"

namespace truco::testing_db {
namespace {

using Continuation = RealtimeDatabase::Continuation;

// Hands the database a spoiled token until it asks for a fresh one, as a token that expired
// or was revoked while the game slept; or a spoiled one every time, as a user the server no
// longer knows.
class SpoiledTokens final : public SignInService {
  public:
    SpoiledTokens(std::shared_ptr<SignInService> inner, bool alwaysSpoiled)
        : _inner(std::move(inner)), _alwaysSpoiled(alwaysSpoiled) {}

    // Atomic because the database may ask for tokens on its worker thread while the test thread
    // reads the counts.
    std::atomic<int> plainAsks{0};
    std::atomic<int> freshAsks{0};

    std::optional<SignInUser> CurrentUser() const override { return _inner->CurrentUser(); }
    void SignInAnonymously(Continuation done) override { _inner->SignInAnonymously(done); }
    void SignOut() override { _inner->SignOut(); }
    // Counts the request by kind, then spoils the inner service's token by adding a letter. With
    // alwaysSpoiled false, IdToken(false) gives a bad token and IdToken(true) a good one; with it
    // true, both are bad.
    std::string IdToken(bool forceRefresh) override {
        (forceRefresh ? freshAsks : plainAsks)++;
        const std::string token = _inner->IdToken(forceRefresh);
        if (_alwaysSpoiled || !forceRefresh)
            return token + "x";
        return token;
    }

  private:
    std::shared_ptr<SignInService> _inner;
    bool _alwaysSpoiled;
};

// Gives each test its own server and a clock it can move by hand. GoogleTest builds a new fixture
// for every test, so a moved clock does not carry over to the next one.
class HttpSignInTest : public ::testing::Test {
  protected:
    TrucoDbServer server;
    double now = 1000;

    std::shared_ptr<HttpSignInService> SignedIn() {
        HttpSignInService::Options options;
        // Captures the fixture, not the number, so a later change to now reaches services that
        // already exist. A service made here must therefore not outlive the fixture.
        options.clock = [this] { return now; };
        auto service = std::make_shared<HttpSignInService>(server.BaseUrl(), options);
        const auto outcome = AwaitSignIn(*service);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(outcome.Kind, SignInOutcomeKind::Completed) << outcome.Error;
        return service;
    }

    // Blocks until the answer arrives and keeps only the outcome, for tests that don't care which
    // thread delivered it.
    static DbOutcome Read(RealtimeDatabase& db, const std::string& path) {
        return Await([&](Continuation done) { db.GetValue(path, done); }).outcome;
    }
};

TEST_F(HttpSignInTest, ASignUpMakesAUserWhoseTokensTheServerTakes) {
    auto service = SignedIn();
    ASSERT_TRUE(service->CurrentUser());
    EXPECT_FALSE(service->CurrentUser()->UserId.empty());
    EXPECT_TRUE(service->CurrentUser()->IsAnonymous);
    const std::string first = service->IdToken(false);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(service->IdToken(false), first) << "a good token is kept, not renewed each time";

    // A completed read shows that the server accepts the token, which a non-empty string alone
    // would not.
    HttpRealtimeDatabase db(server.BaseUrl(), service);
    EXPECT_TRUE(Read(db, "RoomsTruco08082021").IsCompleted());

    // Each service signs up for itself, so a second one on the same server must become a different
    // user.
    auto other = SignedIn();
    EXPECT_NE(other->CurrentUser()->UserId, service->CurrentUser()->UserId);
}

TEST_F(HttpSignInTest, ATokenIsRenewedBeforeItRunsOutAndTheNewOneWorks) {
    auto service = SignedIn();
    // The token was issued at 1000 and lasts until 4600. The clock now stands at 4570, so 30
    // seconds remain and the token is still valid but due for renewal.
    now += 3600 - 30;  // within the last minute of the token's hour
    // Moving the clock renews nothing by itself; the renewal happens when a token is next asked
    // for.
    EXPECT_EQ(service->Renewals(), 0u);
    const std::string renewed = service->IdToken(false);
    EXPECT_EQ(service->Renewals(), 1u);
    EXPECT_FALSE(renewed.empty());
    EXPECT_EQ(service->IdToken(false), renewed) << "renewed, it is good for another hour";
    EXPECT_EQ(service->Renewals(), 1u);
    HttpRealtimeDatabase db(server.BaseUrl(), service);
    EXPECT_TRUE(Read(db, "UsersTruco07032021").IsCompleted());
}

TEST_F(HttpSignInTest, ARefusedTokenIsRenewedOnceAndTheRequestSentAgain) {
    struct Case {
        std::string what;
        bool alwaysSpoiled;
        bool completes;
    };
    // Both rows start alike: a plain ask yields a spoiled token, the server refuses it, and the
    // database asks again with forceRefresh. In the first row the second token is good and the
    // resent request completes; in the second it is refused too and that refusal becomes the
    // outcome.
    for (const auto& c : {Case{"renewal helps", false, true}, Case{"renewal fails", true, false}}) {
        SCOPED_TRACE(c.what);
        auto tokens = std::make_shared<SpoiledTokens>(SignedIn(), c.alwaysSpoiled);
        HttpRealtimeDatabase db(server.BaseUrl(), tokens);
        const auto outcome = Read(db, "RoomsTruco08082021/Public");
        EXPECT_EQ(outcome.IsCompleted(), c.completes) << outcome.Error;
        if (!c.completes) {
            EXPECT_NE(outcome.Error.find("401"), std::string::npos) << outcome.Error;
        }
        EXPECT_EQ(tokens->plainAsks.load(), 1);
        EXPECT_EQ(tokens->freshAsks.load(), 1) << "one renewal per refusal, never a loop";
    }
}

TEST_F(HttpSignInTest, SignedOutTheUserIsForgottenAndTheServerRefusesHim) {
    auto service = SignedIn();
    // Created while the user is still signed in, so the later refusal shows that the database asks
    // the service at request time and does not hold on to an earlier token.
    HttpRealtimeDatabase db(server.BaseUrl(), service);
    service->SignOut();
    EXPECT_FALSE(service->CurrentUser());
    // Even a forced refresh must not bring the user back after SignOut.
    EXPECT_EQ(service->IdToken(true), "");
    const auto outcome = Read(db, "RoomsTruco08082021");
    EXPECT_TRUE(outcome.IsFaulted());
    EXPECT_NE(outcome.Error.find("401"), std::string::npos) << outcome.Error;
}

TEST_F(HttpSignInTest, ARuleRefusalFaultsWithTheServersReason) {
    // Both users send this same profile, so the only difference between the two writes is who
    // makes them.
    const std::string profile =
        R"({"id":417,"recoveryPassword":0,"name":"Ana","winSingle":3,"winMultiplayer":1,"rankPoints":40,"gameSingle":5,"gameMultiplayer":2,"avatar":"Basico","lastLogin":"12/24/2026 11:00:00"})";
    HttpRealtimeDatabase owner(server.BaseUrl(), SignedIn());
    HttpRealtimeDatabase intruder(server.BaseUrl(), SignedIn());
    const auto write = [&](RealtimeDatabase& db) {
        return Await([&](Continuation done) {
                   db.SetRawJsonValue("UsersTruco07032021/417", profile, done);
               })
            .outcome;
    };
    // Must succeed first: the second write is refused because the profile already belongs to
    // another user.
    ASSERT_TRUE(write(owner).IsCompleted());
    const auto refused = write(intruder);
    EXPECT_TRUE(refused.IsFaulted());
    // 403 and not 401: the server accepted the token but its rules forbid the write, so renewing
    // the token would not help.
    EXPECT_NE(refused.Error.find("403"), std::string::npos) << refused.Error;
}

TEST_F(HttpSignInTest, WithAUserFileThePlayerStaysTheSameUserAcrossStarts) {
    const std::filesystem::path file = server.DataDir().parent_path() / "signed-in-user.json";
    HttpSignInService::Options options;
    options.userFile = file;
    const std::string profile =
        R"({"id":52,"recoveryPassword":0,"name":"Bia","winSingle":1,"winMultiplayer":0,"rankPoints":4,"gameSingle":1,"gameMultiplayer":0,"avatar":"Ninja","lastLogin":"12/24/2026 11:00:00"})";
    // Opens a new database for each write, so nothing but the sign-in service links the two
    // writes.
    const auto writeProfile = [&](std::shared_ptr<SignInService> signIn) {
        HttpRealtimeDatabase db(server.BaseUrl(), std::move(signIn));
        return Await([&](Continuation done) {
                   db.SetRawJsonValue("UsersTruco07032021/52", profile, done);
               })
            .outcome;
    };

    std::string userId;
    std::string idToken;
    {
        // No user file exists yet, so the service starts with nobody signed in. It goes away at
        // the end of this block, which leaves the file as the only link to the next service.
        auto first = std::make_shared<HttpSignInService>(server.BaseUrl(), options);
        EXPECT_FALSE(first->CurrentUser());
        ASSERT_EQ(AwaitSignIn(*first).Kind, SignInOutcomeKind::Completed);
        userId = first->CurrentUser()->UserId;
        idToken = first->IdToken(false);
        ASSERT_TRUE(writeProfile(first).IsCompleted());
    }
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    // The mask drops the file type bits from st_mode; 0600 is read and write for the owner and
    // nothing for anyone else.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "only the player may read his refresh token";
    std::ifstream saved(file);
    const std::string text((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_NE(text.find(userId), std::string::npos);
    EXPECT_EQ(text.find(idToken), std::string::npos) << "the id token is never written";

    auto again = std::make_shared<HttpSignInService>(server.BaseUrl(), options);
    // No sign-in call comes before this: the constructor alone must restore the user from the
    // file.
    ASSERT_TRUE(again->CurrentUser());
    EXPECT_EQ(again->CurrentUser()->UserId, userId);
    // The server lets only the owner overwrite a profile, so success here means that it, too, sees
    // the same user.
    EXPECT_TRUE(writeProfile(again).IsCompleted()) << "his profile copy is still his";

    again->SignOut();
    // SignOut has to delete the file, or the next start would sign the user in again.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(HttpSignInService(server.BaseUrl(), options).CurrentUser());

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next service reads it. It is valid JSON, but the id is a number where a string belongs.
    std::ofstream(file) << R"({"localId": 5})";
    EXPECT_FALSE(HttpSignInService(server.BaseUrl(), options).CurrentUser())
        << "a damaged file signs nobody in";
}

TEST_F(HttpSignInTest, ASignInToAServerThatIsDownFaults) {
    const std::string url = server.BaseUrl();
    server.Stop();
    // Built directly, because SignedIn expects the sign-in to complete.
    HttpSignInService service(url);
    const auto outcome = AwaitSignIn(service);
    EXPECT_EQ(outcome.Kind, SignInOutcomeKind::Faulted);
    EXPECT_FALSE(service.CurrentUser());
}

}  // namespace
}  // namespace truco::testing_db
