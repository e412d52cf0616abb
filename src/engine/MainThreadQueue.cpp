/*
 * Passes tasks between threads through one vector under a mutex that is released before a task or
 * the wake-up callback runs.
 */
#include "engine/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(Task task) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        wake = wakeUp_;
    }
    if (wake) {
        wake();
    }
}

std::size_t MainThreadQueue::RunPending() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping leaves tasks_ empty, so a task can post without deadlock and without growing
        // the batch being walked.
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        if (task) {
            task();
        }
    }
    return batch.size();
}

bool MainThreadQueue::Empty() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty();
}

void MainThreadQueue::SetWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(mutex_);
    wakeUp_ = std::move(wakeUp);
}

}  // namespace engine
