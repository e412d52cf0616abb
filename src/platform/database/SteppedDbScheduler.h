#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/database/DbScheduler.h"

namespace truco {

// A scheduler on a virtual clock that only moves when the test (or the game's frame loop) moves
// it: RunUntil runs, on the calling thread, every task due up to that time in time order,
// including those that the tasks themselves schedule on the way.
class SteppedDbScheduler final : public DbScheduler {
  public:
    explicit SteppedDbScheduler(double start = 0);

    double Now() const override;
    void At(double time, Task task) override;

    // Moves the clock to the time (never back), running what falls due.
    void RunUntil(double time);
    // Runs every task, moving the clock as far as the last one; returns false when tasks keep
    // coming after maxTasks have run (a loop that never ends).
    bool RunAll(std::size_t maxTasks = 1000000);
    // The time of the next task, if any is queued.
    std::optional<double> NextTime() const;
    std::size_t Queued() const;

  private:
    // Takes the next task due by the time, moving the clock to it; false when none is.
    bool TakeDue(double time, Task& task);

    mutable std::mutex _mutex;
    std::map<std::pair<double, std::uint64_t>, Task> _queue;  // by time, then by arrival
    std::uint64_t _nextOrder = 0;
    double _now;
};

}  // namespace truco
