#pragma once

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

    std::optional<nlohmann::json> Read(const NodePath& path) override;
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

    mutable std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;

    mutable std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Pending> queue_;
    bool closing_ = false;
    bool closed_ = false;
    std::size_t commits_ = 0;
    std::size_t batches_ = 0;
    std::thread writerThread_;
};

}  // namespace truco::server
