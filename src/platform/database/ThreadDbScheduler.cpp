/*
 * A worker thread sleeps until the earliest entry of a time-ordered map is due by the clock, then
 * runs it with the lock released. At wakes the thread to look at the queue afresh, so a new task
 * can overtake the one being waited for. The worker calls the clock with the mutex held, so the
 * clock must not call At on the same scheduler.
 */
#include "platform/database/ThreadDbScheduler.h"

#include <algorithm>
#include <chrono>

namespace truco {

namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// An injected clock may be moved by someone else at any moment, so a wait is never longer
// than this before the clock is looked at again.
constexpr double LONGEST_WAIT = 0.01;

}  // namespace

ThreadDbScheduler::ThreadDbScheduler(Clock clock) : _state(std::make_shared<State>()) {
    // The clock is in place before the thread starts, since Run calls it without a check.
    _state->clock = clock ? std::move(clock) : Clock(SteadySeconds);
    _thread = std::thread([state = _state] { Run(state); });
}

ThreadDbScheduler::~ThreadDbScheduler() {
    std::map<std::pair<double, std::uint64_t>, Task> dropped;
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
        // The dropped tasks are destroyed when the destructor ends, after the mutex is released,
        // so destructors of what they hold do not run under it.
        dropped.swap(_state->queue);
    }
    _state->wake.notify_one();
    if (_thread.get_id() == std::this_thread::get_id())
        _thread.detach();
    else
        _thread.join();
}

double ThreadDbScheduler::Now() const {
    return _state->clock();
}

void ThreadDbScheduler::At(double time, Task task) {
    {
        std::lock_guard lock(_state->mutex);
        _state->queue.emplace(std::make_pair(time, _state->nextOrder++), std::move(task));
    }
    _state->wake.notify_one();
}

void ThreadDbScheduler::Run(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    while (!state->stopping) {
        if (state->queue.empty()) {
            state->wake.wait(lock);
            continue;
        }
        const double wait = state->queue.begin()->first.first - state->clock();
        if (wait > 0) {
            // A task 3 seconds off is waited for in steps of at most 0.01; one 0.004 off gets a
            // wait of 0.004.
            state->wake.wait_for(lock, std::chrono::duration<double>(std::min(wait, LONGEST_WAIT)));
            continue;
        }
        auto next = state->queue.extract(state->queue.begin());
        lock.unlock();
        next.mapped()();
        // Destroyed before the lock is taken again: the task may hold the last reference to the
        // scheduler, whose destructor locks this same mutex.
        next = {};
        lock.lock();
    }
}

}  // namespace truco
