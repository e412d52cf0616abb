/*
 * Posted tasks pass through a queue under one mutex to a single thread, which runs each with the
 * lock released, so a task may itself call Post or Close. Close sets a flag that refuses new
 * posts; the thread then works off what is queued and ends.
 */
#include "platform/database/TaskWorker.h"

#include <utility>

namespace truco {

// _state is declared before _thread, so it exists when the lambda copies it.
TaskWorker::TaskWorker()
    : _state(std::make_shared<State>()), _thread([state = _state] { Run(state); }) {}

TaskWorker::~TaskWorker() {
    Close();
    // Still joinable here only when Close ran on the worker thread and so skipped the join.
    if (_thread.joinable())
        _thread.detach();
}

bool TaskWorker::Post(Task task) {
    {
        std::lock_guard lock(_state->mutex);
        if (_state->closing)
            return false;
        _state->queue.push_back(std::move(task));
    }
    _state->wake.notify_one();
    return true;
}

void TaskWorker::Close() {
    {
        std::lock_guard lock(_state->mutex);
        _state->closing = true;
    }
    _state->wake.notify_one();
    if (!OnWorkerThread() && _thread.joinable())
        _thread.join();
}

bool TaskWorker::IsClosed() const {
    std::lock_guard lock(_state->mutex);
    return _state->closing;
}

void TaskWorker::Run(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->closing || !state->queue.empty(); });
        // While the worker is open the wait ends only with a task queued, so an empty queue here
        // means closing.
        if (state->queue.empty())
            return;
        Task task = std::move(state->queue.front());
        state->queue.pop_front();
        // Read anew for each task: one already running when Close is called keeps false, those
        // behind it get true.
        const bool cancelled = state->closing;
        lock.unlock();
        RunGuarded(task, cancelled);
        task = nullptr;  // what the task holds goes before the next one starts
        lock.lock();
    }
}

void TaskWorker::RunGuarded(const Task& task, bool cancelled) {
    try {
        task(cancelled);
    } catch (...) {
        // A continuation that gives up by throwing has nobody to report to; the next one runs.
    }
}

}  // namespace truco
