#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/database/DbScheduler.h"

namespace truco {

// A scheduler that runs its tasks on a worker thread of its own when the clock reaches them.
// The clock is injected (seconds, never going back; a steady clock by default), so the game can
// run its faulty database on the same time as everything else.
class ThreadDbScheduler final : public DbScheduler {
  public:
    using Clock = std::function<double()>;

    explicit ThreadDbScheduler(Clock clock = {});
    // Stops the thread; tasks not yet run are dropped. Destroyed by one of its own tasks (the
    // last holder of it may be one), it lets that task end and the thread stop by itself.
    ~ThreadDbScheduler() override;
    ThreadDbScheduler(const ThreadDbScheduler&) = delete;
    ThreadDbScheduler& operator=(const ThreadDbScheduler&) = delete;

    double Now() const override;
    void At(double time, Task task) override;

  private:
    // Shared with the thread, which may outlive the scheduler by the end of one task.
    struct State {
        Clock clock;
        std::mutex mutex;
        std::condition_variable wake;
        std::map<std::pair<double, std::uint64_t>, Task> queue;
        std::uint64_t nextOrder = 0;
        bool stopping = false;
    };

    static void Run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> _state;
    std::thread _thread;
};

}  // namespace truco
