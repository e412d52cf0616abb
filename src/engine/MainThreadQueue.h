#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work done on other threads (database and sign-in requests, the advertising service) hands
// its continuation here; the main thread runs it at a fixed point of each frame. Post may be
// called from any thread; RunPending only from the main thread.
class MainThreadQueue {
  public:
    using Task = std::function<void()>;

    void Post(Task task);
    // Runs the tasks posted before the call, in order; tasks they post wait for the next call.
    std::size_t RunPending();
    bool Empty() const;
    // Called (on the posting thread) after each post, so that a waiting window wakes up.
    void SetWakeUp(std::function<void()> wakeUp);

  private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    std::function<void()> wakeUp_;
};

}  // namespace engine
