#pragma once

#include <functional>

namespace truco {

// Runs tasks at given times on one clock, for the fault wrapper's delays. The stepped form
// lets a test move the time and runs the tasks on the test's own thread, so a whole match
// between four devices replays exactly; the threaded form runs them on a worker thread.
class DbScheduler {
  public:
    using Task = std::function<void()>;

    virtual ~DbScheduler() = default;

    // Seconds on the scheduler's clock.
    virtual double Now() const = 0;
    // Runs the task at the time (at once, but never inside this call, when it has passed).
    // Tasks due at the same time run in the order they were given.
    virtual void At(double time, Task task) = 0;
};

}  // namespace truco
