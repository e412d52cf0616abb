#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/database/DbOutcome.h"
#include "platform/database/RealtimeDatabase.h"
#include "platform/signin/SignInService.h"

namespace truco::testing_db {

// One request's outcome and the thread its continuation ran on.
struct Answer {
    DbOutcome outcome;
    std::thread::id thread;
    bool ranInsideCall = false;
};

// Makes the request and waits for its answer. The wait has a generous bound only so that a lost
// continuation fails the test instead of hanging it; nothing here measures time.
inline Answer Await(const std::function<void(RealtimeDatabase::Continuation)>& request) {
    auto promise = std::make_shared<std::promise<Answer>>();
    auto inside = std::make_shared<std::atomic<bool>>(true);
    auto callingThread = std::this_thread::get_id();
    request([promise, inside, callingThread](const DbOutcome& outcome) {
        const bool sameThread = std::this_thread::get_id() == callingThread;
        promise->set_value(Answer{outcome, std::this_thread::get_id(), sameThread && *inside});
    });
    *inside = false;
    auto future = promise->get_future();
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        throw std::runtime_error("no answer came");
    return future.get();
}

// Signs in anonymously and waits for the outcome, with the same bound.
inline SignInOutcome AwaitSignIn(SignInService& service) {
    auto promise = std::make_shared<std::promise<SignInOutcome>>();
    service.SignInAnonymously(
        [promise](const SignInOutcome& outcome) { promise->set_value(outcome); });
    auto future = promise->get_future();
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        throw std::runtime_error("no answer came to the sign-in");
    return future.get();
}

}  // namespace truco::testing_db
