#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "store/Store.h"

struct sqlite3;

namespace truco::server {

class SqliteConnection;

// The tree in one SQLite file in write-ahead-log mode. Reads run at once on a pooled
// connection of their own; commits go to one writer thread that applies every batch waiting at
// that moment inside one transaction (each batch under a savepoint, so one failing batch
// leaves the others), and acknowledges them after that single commit is on disk.
class SqliteStore final : public Store {
  public:
    struct Options {
        std::filesystem::path file;
        // "full" syncs every commit to the disk; "normal" survives a crash of the process but
        // may lose the last commits on a power cut.
        std::string synchronous = "full";
        std::size_t maxBatchesPerCommit = 512;
    };

    explicit SqliteStore(Options options);
    ~SqliteStore() override;

    std::optional<std::string> Read(const NodePath& path) override;
    std::vector<std::string> ChildKeys(const NodePath& path) override;
    CommitResult Commit(const WriteBatch& batch) override;
    bool Healthy() override;
    void Close() override;

    // How many commits reached the disk, and how many batches they held.
    std::size_t CommitCount() const;
    std::size_t BatchCount() const;

  private:
    struct Pending {
        const WriteBatch* batch;
        std::promise<CommitResult> done;
    };
    class ReaderLease;

    std::unique_ptr<SqliteConnection> Open() const;
    ReaderLease Lease();
    void Release(std::unique_ptr<SqliteConnection> connection);
    void WriterLoop();
    void CommitGroup(std::vector<Pending>& group);

    Options options_;
    std::unique_ptr<SqliteConnection> writer_;

    // Idle reader connections, in shards chosen by thread, so that the threads serving
    // connections seldom wait on each other for one.
    struct ReaderShard {
        std::mutex mutex;
        std::vector<std::unique_ptr<SqliteConnection>> idle;
    };
    static constexpr std::size_t kReaderShards = 16;
    ReaderShard& ShardOfThisThread();
    std::array<ReaderShard, kReaderShards> readers_;
    std::atomic<bool> readersClosed_{false};

    mutable std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Pending> queue_;
    bool closing_ = false;
    std::size_t commits_ = 0;
    std::size_t batches_ = 0;
    std::thread writerThread_;
};

}  // namespace truco::server
