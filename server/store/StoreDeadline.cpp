/*
 * Keeps one optional deadline per thread: a scope saves the one it finds, puts the sooner in force
 * and restores the saved one at its end, so scopes must end in reverse order.
 */
#include "store/StoreDeadline.h"

#include <algorithm>
#include <thread>

namespace truco::server {
namespace {

thread_local std::optional<StoreDeadline::Clock::time_point> current;

}  // namespace

StoreDeadline::StoreDeadline(Clock::time_point until) : outer_(current) {
    current = outer_ ? std::min(*outer_, until) : until;
}

StoreDeadline StoreDeadline::Within(Clock::duration wait) {
    return StoreDeadline(Clock::now() + wait);
}

StoreDeadline::~StoreDeadline() {
    current = outer_;
}

std::optional<StoreDeadline::Clock::time_point> StoreDeadline::Current() {
    return current;
}

StoreDeadline::Clock::duration StoreDeadline::Left(Clock::duration otherwise) {
    if (!current) {
        return otherwise;
    }
    return std::max(Clock::duration::zero(), *current - Clock::now());
}

bool StoreDeadline::Pause(Clock::duration pause) {
    // With 50 ms left, a pause of 50 ms is refused and one of 40 ms is slept.
    if (Left(Clock::duration::max()) <= pause) {
        return false;
    }
    std::this_thread::sleep_for(pause);
    return true;
}

}  // namespace truco::server
