#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace truco {

// One thread that runs posted tasks in the order they were posted. The database and sign-in
// clients deliver their continuations through it, so that no continuation ever runs inside the
// call that started the request. A task is told whether it runs normally or because the worker
// is closing (then it reports its request as cancelled). An exception thrown by a task stays
// with that task: the worker goes on with the next one.
class TaskWorker {
  public:
    using Task = std::function<void(bool cancelled)>;

    TaskWorker();
    ~TaskWorker();
    TaskWorker(const TaskWorker&) = delete;
    TaskWorker& operator=(const TaskWorker&) = delete;

    // Queues the task; false (and the task is dropped) once the worker is closed.
    bool Post(Task task);
    // Runs every task still queued with cancelled set, then stops the thread. Returns when no
    // task runs any more, except when called from a task, which cannot wait for itself.
    void Close();
    bool IsClosed() const;
    bool OnWorkerThread() const { return std::this_thread::get_id() == _thread.get_id(); }

  private:
    // Shared with the thread, so that a worker destroyed by one of its own tasks leaves the
    // thread something valid to finish with.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Task> queue;
        bool closing = false;
    };

    static void Run(const std::shared_ptr<State>& state);
    static void RunGuarded(const Task& task, bool cancelled);

    std::shared_ptr<State> _state;
    std::thread _thread;
};

}  // namespace truco
