/*
 * Tasks wait in a map keyed by time and arrival number and run on the thread that calls RunUntil
 * or RunAll. Both loops take a task through TakeDue, which moves the clock under the lock, and run
 * it with the lock released, so a task may itself call At or Now.
 */
#include "platform/database/SteppedDbScheduler.h"

#include <algorithm>

namespace truco {

SteppedDbScheduler::SteppedDbScheduler(double start) : _now(start) {}

double SteppedDbScheduler::Now() const {
    std::lock_guard lock(_mutex);
    return _now;
}

void SteppedDbScheduler::At(double time, Task task) {
    std::lock_guard lock(_mutex);
    // A past time is lifted to the clock: at 5, a task for 3 is queued for 5, behind those already
    // waiting for 5.
    _queue.emplace(std::make_pair(std::max(time, _now), _nextOrder++), std::move(task));
}

bool SteppedDbScheduler::TakeDue(double time, Task& task) {
    std::lock_guard lock(_mutex);
    if (_queue.empty() || _queue.begin()->first.first > time)
        return false;
    auto next = _queue.extract(_queue.begin());
    _now = std::max(_now, next.key().first);
    task = std::move(next.mapped());
    return true;
}

void SteppedDbScheduler::RunUntil(double time) {
    Task task;
    while (TakeDue(time, task)) {
        task();
        task = nullptr;
    }
    std::lock_guard lock(_mutex);
    _now = std::max(_now, time);
}

bool SteppedDbScheduler::RunAll(std::size_t maxTasks) {
    Task task;
    for (std::size_t run = 0; run < maxTasks; ++run) {
        const auto next = NextTime();
        if (!next)
            return true;
        // NextTime and TakeDue lock separately, so another thread may have taken the task in
        // between; such a pass still counts towards maxTasks.
        if (!TakeDue(*next, task))
            continue;
        task();
        task = nullptr;
    }
    return !NextTime();
}

std::optional<double> SteppedDbScheduler::NextTime() const {
    std::lock_guard lock(_mutex);
    if (_queue.empty())
        return std::nullopt;
    return _queue.begin()->first.first;
}

std::size_t SteppedDbScheduler::Queued() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

}  // namespace truco
