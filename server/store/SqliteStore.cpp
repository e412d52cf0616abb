/*
 * Answers reads from a map of rows in memory and sends writes through one thread that groups them
 * into SQLite transactions. The constructor takes the lock file, loads the map, builds the boards
 * if needed and starts that thread last. Commit queues a batch and blocks on a future until its
 * group is settled. rowsMutex_ guards the map, queueMutex_ guards the queue, flags and counters,
 * and the two are never held together.
 */
#include "store/SqliteStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdexcept>

#include "store/LeaderboardIndex.h"
#include "store/RecordingRows.h"
#include "store/SqliteConnection.h"
#include "store/TreeRows.h"

namespace truco::server {
namespace {

// Past every row key: tree rows start with byte 1, internal ones with byte 2.
const std::string kPastEveryRow = "\x03";

}  // namespace

SqliteStore::SqliteStore(Options options) : options_(std::move(options)) {
    // The copy in memory is right only while this process is the file's one writer.
    const auto lockPath = options_.file.string() + ".lock";
    // The lock belongs to the open descriptor, so it ends with the process and a lock file left
    // behind does not block the next start.
    lockFile_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFile_ < 0 || ::flock(lockFile_, LOCK_EX | LOCK_NB) != 0) {
        if (lockFile_ >= 0) {
            ::close(lockFile_);
        }
        throw std::runtime_error("another truco-db serves the store " + options_.file.string());
    }
    writer_ = std::make_unique<SqliteConnection>(options_.file, options_.synchronous);
    writer_->Scan(std::string(), kPastEveryRow,
                  [this](const std::string& key, const std::string& value) {
                      // Rows arrive in key order, so the end is the right hint and loading needs
                      // no search per row.
                      rows_.emplace_hint(rows_.end(), key, value);
                      return true;
                  });
    BuildLeaderboards();
    // Until this thread starts, the constructor can use the connection and the map without
    // locking.
    writerThread_ = std::thread([this] { WriterLoop(); });
}

SqliteStore::~SqliteStore() {
    Close();
}

std::optional<std::string> SqliteStore::Read(const NodePath& path) {
    // Held for the whole read, so a subtree is never seen with only part of a group applied.
    std::shared_lock lock(rowsMutex_);
    MapRows rows(rows_);
    return TreeRows::Read(rows, path);
}

std::vector<std::string> SqliteStore::ChildKeys(const NodePath& path) {
    std::shared_lock lock(rowsMutex_);
    MapRows rows(rows_);
    return TreeRows::ChildKeys(rows, path);
}

std::vector<BoardEntry> SqliteStore::Leaderboard(const LeaderboardIndex::Board& board,
                                                 std::size_t limit) {
    std::shared_lock lock(rowsMutex_);
    MapRows rows(rows_);
    return LeaderboardIndex::Top(rows, board, limit);
}

// A file written before the boards were kept gets them once, from the copy in memory.
void SqliteStore::BuildLeaderboards() {
    MapRows rows(rows_);
    // The reverse of CommitGroup: changes are recorded over the map first and then replayed on the
    // file.
    RecordingRows built(rows);
    LeaderboardIndex::BuildIfMissing(built);
    if (built.Size() == 0) {
        return;
    }
    try {
        writer_->BeginWrite();
        built.ReplayOn(*writer_);
        writer_->EndWrite();
    } catch (const std::exception&) {
        try {
            // An error from the rollback itself is dropped, so that the first failure is the one
            // rethrown below.
            writer_->Execute("ROLLBACK");
        } catch (const std::exception&) {
        }
        ::close(lockFile_);
        // A constructor that throws gets no destructor call, so the lock file is closed here by
        // hand.
        lockFile_ = -1;
        throw;
    }
}

CommitResult SqliteStore::Commit(const WriteBatch& batch) {
    // Only a pointer to the batch is queued; it stays valid because this call waits for the answer
    // before it returns.
    Pending pending{&batch, {}};
    auto done = pending.done.get_future();
    {
        std::lock_guard lock(queueMutex_);
        // Checked under the lock that also guards the push, so no batch can enter the queue after
        // the writer has found it empty and left.
        if (closing_) {
            throw std::runtime_error("the store is closed");
        }
        queue_.push_back(std::move(pending));
    }
    queueReady_.notify_one();
    return done.get();
}

bool SqliteStore::Healthy() {
    std::lock_guard lock(queueMutex_);
    return !closing_ && !failing_;
}

// Batches already queued are still written, because the loop ends only on an empty queue. The
// order matters: join the thread before destroying the connection it uses, and give up the lock
// file last, so that no other process opens the store while this one still writes.
void SqliteStore::Close() {
    {
        std::lock_guard lock(queueMutex_);
        if (closing_) {
            return;
        }
        closing_ = true;
    }
    queueReady_.notify_one();
    if (writerThread_.joinable()) {
        writerThread_.join();
    }
    writer_.reset();
    if (lockFile_ >= 0) {
        ::close(lockFile_);
        lockFile_ = -1;
    }
}

std::size_t SqliteStore::CommitCount() const {
    std::lock_guard lock(queueMutex_);
    return commits_;
}

std::size_t SqliteStore::BatchCount() const {
    std::lock_guard lock(queueMutex_);
    return batches_;
}

void SqliteStore::WriterLoop() {
    std::vector<Pending> group;
    while (true) {
        {
            std::unique_lock lock(queueMutex_);
            queueReady_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;  // closing, and everything asked for is written
            }
            // With 700 batches waiting and a limit of 512, this round takes 512 and the next takes
            // the other 188 plus later arrivals, up to the limit.
            while (!queue_.empty() && group.size() < options_.maxBatchesPerCommit) {
                group.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        CommitGroup(group);
        group.clear();
    }
}

void SqliteStore::CommitGroup(std::vector<Pending>& group) {
    std::vector<CommitResult> results(group.size());
    std::vector<std::exception_ptr> failures(group.size());
    // Built over the writer's connection, so a batch's conditions see the batches before it in the
    // group, while the changes are kept for the replay on the map.
    RecordingRows recorded(*writer_);
    try {
        writer_->BeginWrite();
        for (std::size_t i = 0; i < group.size(); ++i) {
            const std::size_t before = recorded.Size();
            writer_->MarkBatch();
            try {
                results[i] = LeaderboardIndex::Apply(recorded, *group[i].batch);
                writer_->KeepBatch();
            } catch (const std::exception&) {
                failures[i] = std::current_exception();
                // Record and file go back to the same point, or the map would later gain rows the
                // file lacks: with 5 changes before and 3 from this batch, 8 is cut back to 5. If
                // the undo throws, the outer handler fails the whole group.
                recorded.Truncate(before);
                writer_->UndoBatch();
            }
        }
        writer_->EndWrite();
    } catch (const std::exception&) {
        // Nothing of the group is on disk, and the copy in memory is left as it was.
        try {
            writer_->Execute("ROLLBACK");
        } catch (const std::exception&) {
        }
        const auto failure = std::current_exception();
        {
            std::lock_guard lock(queueMutex_);
            // Healthy answers false from here until a later group commits.
            failing_ = true;
        }
        for (auto& pending : group) {
            pending.done.set_exception(failure);
        }
        return;
    }
    {
        // Readers see the group once it is on disk, and before anyone hears it was written.
        std::unique_lock lock(rowsMutex_);
        MapRows rows(rows_);
        recorded.ReplayOn(rows);
    }
    {
        // Updated before the promises are set, so a caller that has its answer finds its commit
        // counted.
        std::lock_guard lock(queueMutex_);
        failing_ = false;
        ++commits_;
        batches_ += group.size();
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (failures[i]) {
            group[i].done.set_exception(failures[i]);
        } else {
            group[i].done.set_value(std::move(results[i]));
        }
    }
}

}  // namespace truco::server
