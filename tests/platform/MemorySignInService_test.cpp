/*
 * Checks the in-memory sign-in service, which makes up users and tokens without a server. A
 * sign-in answers through a continuation on another thread, so a helper turns it into a blocking
 * call that also reports that thread. A seed fixes the sequence of users, and a test can order the
 * next sign-in to fail.
 */
#include "platform/signin/MemorySignInService.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace truco {
namespace {

struct SignedIn {
    SignInOutcome outcome;
    std::thread::id thread;
};

// Waits on a promise that the continuation fills, so the captured local stays alive until the
// answer is in. A continuation that never ran would hang the test here.
SignedIn SignIn(MemorySignInService& service) {
    std::promise<SignedIn> answer;
    service.SignInAnonymously([&](const SignInOutcome& outcome) {
        answer.set_value(SignedIn{outcome, std::this_thread::get_id()});
    });
    return answer.get_future().get();
}

TEST(MemorySignInService, AnAnonymousSignInMakesANewUserOnAnotherThread) {
    MemorySignInService service(42);
    EXPECT_FALSE(service.CurrentUser());
    EXPECT_EQ(service.IdToken(false), "");

    const auto first = SignIn(service);
    ASSERT_EQ(first.outcome.Kind, SignInOutcomeKind::Completed);
    EXPECT_NE(first.thread, std::this_thread::get_id());
    EXPECT_EQ(first.outcome.User.UserId.size(), 20u);
    EXPECT_TRUE(first.outcome.User.IsAnonymous);
    ASSERT_TRUE(service.CurrentUser());
    EXPECT_EQ(service.CurrentUser()->UserId, first.outcome.User.UserId);

    const auto second = SignIn(service);
    EXPECT_NE(second.outcome.User.UserId, first.outcome.User.UserId);

    // A second service with seed 42 starts the sequence over, so its first user equals the first
    // one above, not the second.
    MemorySignInService replay(42);
    EXPECT_EQ(SignIn(replay).outcome.User.UserId, first.outcome.User.UserId)
        << "the same seed gives the same users";
}

TEST(MemorySignInService, ARefreshGivesANewTokenAndSignOutForgetsTheUser) {
    MemorySignInService service;
    SignIn(service);
    const std::string token = service.IdToken(false);
    EXPECT_FALSE(token.empty());
    EXPECT_EQ(service.IdToken(false), token);
    EXPECT_NE(service.IdToken(true), token);
    service.SignOut();
    EXPECT_FALSE(service.CurrentUser());
    EXPECT_EQ(service.IdToken(true), "");
}

TEST(MemorySignInService, AFailedOrClosedSignInSaysSo) {
    MemorySignInService service;
    service.FailNextSignIn("no network");
    const auto failed = SignIn(service);
    EXPECT_EQ(failed.outcome.Kind, SignInOutcomeKind::Faulted);
    EXPECT_EQ(failed.outcome.Error, "no network");
    EXPECT_FALSE(service.CurrentUser());
    EXPECT_EQ(SignIn(service).outcome.Kind, SignInOutcomeKind::Completed)
        << "only the next one fails";

    service.Close();
    // Starts as Completed so that the check below fails if the continuation never runs. It is read
    // right after the call, so a closed service must answer before SignInAnonymously returns.
    SignInOutcomeKind kind = SignInOutcomeKind::Completed;
    service.SignInAnonymously([&](const SignInOutcome& outcome) { kind = outcome.Kind; });
    EXPECT_EQ(kind, SignInOutcomeKind::Cancelled);
}

}  // namespace
}  // namespace truco
