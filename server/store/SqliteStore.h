#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "store/MapRows.h"
#include "store/Store.h"

namespace truco::server {

class SqliteConnection;

// The tree in one SQLite file in write-ahead-log mode, served by one process (a lock file
// keeps a second one out). Commits go to one writer thread that applies every batch waiting
// at that moment inside one transaction (each batch under a savepoint, so one failing batch
// leaves the others) and acknowledges them after that single commit is on disk. The process
// keeps a copy of the rows in memory, changed after each commit, and reads from it: reads
// never wait on the disk or on the writer.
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
    std::vector<BoardEntry> Leaderboard(const LeaderboardIndex::Board& board,
                                        std::size_t limit) override;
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

    void BuildLeaderboards();
    void WriterLoop();
    void CommitGroup(std::vector<Pending>& group);

    Options options_;
    int lockFile_ = -1;
    std::unique_ptr<SqliteConnection> writer_;

    std::shared_mutex rowsMutex_;
    MapRows::Map rows_;

    mutable std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Pending> queue_;
    bool closing_ = false;
    bool failing_ = false;
    std::size_t commits_ = 0;
    std::size_t batches_ = 0;
    std::thread writerThread_;
};

}  // namespace truco::server
