/*
 * Checks a worker that runs posted tasks one by one on its own thread and passes each a flag
 * telling whether it was cancelled. Promises and futures hold tasks at known points, so the order
 * of events does not depend on timing.
 */
#include "platform/database/TaskWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace truco {
namespace {

TEST(TaskWorker, RunsTasksInOrderOnItsOwnThreadAndSurvivesOneThatThrows) {
    TaskWorker worker;
    std::vector<int> ran;
    std::promise<std::thread::id> where;
    for (int i = 0; i < 5; ++i) {
        // Only i is copied, as it changes with each turn. The vector needs no lock: the worker
        // alone writes it, and the test reads it after Close.
        worker.Post([&, i](bool) {
            ran.push_back(i);
            if (i == 2)
                throw std::runtime_error("a continuation gives up");
        });
    }
    worker.Post([&](bool) { where.set_value(std::this_thread::get_id()); });
    EXPECT_NE(where.get_future().get(), std::this_thread::get_id());
    worker.Close();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(TaskWorker, CloseRunsWhatIsQueuedAsCancelledAndRefusesLaterTasks) {
    TaskWorker worker;
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<int> cancelled{0};
    std::atomic<int> normal{0};
    std::promise<void> started;
    worker.Post([released, &normal, &started](bool wasCancelled) {
        started.set_value();
        released.wait();
        normal += !wasCancelled;
    });
    started.get_future().wait();  // the first task runs before Close; the rest are queued
    for (int i = 0; i < 10; ++i)
        worker.Post([&](bool wasCancelled) { (wasCancelled ? cancelled : normal)++; });
    // Runs on its own thread because the first task is still blocked, and Close may have to wait
    // for it.
    std::thread closer([&] { worker.Close(); });
    // The first task is released only once the worker counts as closed; released earlier, the
    // worker could run queued tasks as normal ones.
    while (!worker.IsClosed())
        std::this_thread::yield();
    release.set_value();
    closer.join();
    EXPECT_EQ(normal.load(), 1);
    EXPECT_EQ(cancelled.load(), 10);
    EXPECT_FALSE(worker.Post([](bool) {}));
}

TEST(TaskWorker, ATaskMayCloseOrDestroyItsOwnWorker) {
    auto worker = std::make_unique<TaskWorker>();
    std::promise<void> posted;
    auto postReturned = posted.get_future();
    std::promise<void> done;
    worker->Post([&](bool) {
        postReturned.wait();  // Post has left the worker before the task destroys it
        // Called on the worker's own thread, so Close must not wait for that thread to end.
        worker->Close();
        worker.reset();
        done.set_value();
    });
    posted.set_value();
    done.get_future().get();
    EXPECT_EQ(worker, nullptr);
}

}  // namespace
}  // namespace truco
