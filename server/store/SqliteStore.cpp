#include "store/SqliteStore.h"

#include <stdexcept>

#include "store/SqliteConnection.h"
#include "store/TreeRows.h"

namespace truco::server {

// A reader connection taken from the pool for one read and given back after it, with the
// read inside one transaction, so it sees one commit's state throughout.
class SqliteStore::ReaderLease {
  public:
    ReaderLease(SqliteStore& store, std::unique_ptr<SqliteConnection> connection)
        : store_(store), connection_(std::move(connection)) {
        connection_->BeginRead();
    }
    ~ReaderLease() {
        try {
            connection_->EndRead();
            store_.Release(std::move(connection_));
        } catch (const std::exception&) {
            // A connection that cannot end its read is dropped; the pool opens another.
        }
    }
    ReaderLease(const ReaderLease&) = delete;
    ReaderLease& operator=(const ReaderLease&) = delete;
    SqliteConnection& Rows() { return *connection_; }

  private:
    SqliteStore& store_;
    std::unique_ptr<SqliteConnection> connection_;
};

SqliteStore::SqliteStore(Options options) : options_(std::move(options)) {
    writer_ = Open();
    writerThread_ = std::thread([this] { WriterLoop(); });
}

SqliteStore::~SqliteStore() {
    Close();
}

std::unique_ptr<SqliteConnection> SqliteStore::Open() const {
    return std::make_unique<SqliteConnection>(options_.file, options_.synchronous);
}

SqliteStore::ReaderShard& SqliteStore::ShardOfThisThread() {
    return readers_[std::hash<std::thread::id>{}(std::this_thread::get_id()) % kReaderShards];
}

SqliteStore::ReaderLease SqliteStore::Lease() {
    if (readersClosed_.load()) {
        throw std::runtime_error("the store is closed");
    }
    auto& shard = ShardOfThisThread();
    {
        std::lock_guard lock(shard.mutex);
        if (!shard.idle.empty()) {
            auto connection = std::move(shard.idle.back());
            shard.idle.pop_back();
            return ReaderLease(*this, std::move(connection));
        }
    }
    return ReaderLease(*this, Open());
}

void SqliteStore::Release(std::unique_ptr<SqliteConnection> connection) {
    auto& shard = ShardOfThisThread();
    std::lock_guard lock(shard.mutex);
    if (!readersClosed_.load()) {
        shard.idle.push_back(std::move(connection));
    }
}

std::optional<std::string> SqliteStore::Read(const NodePath& path) {
    auto lease = Lease();
    return TreeRows::Read(lease.Rows(), path);
}

std::vector<std::string> SqliteStore::ChildKeys(const NodePath& path) {
    auto lease = Lease();
    return TreeRows::ChildKeys(lease.Rows(), path);
}

CommitResult SqliteStore::Commit(const WriteBatch& batch) {
    Pending pending{&batch, {}};
    auto done = pending.done.get_future();
    {
        std::lock_guard lock(queueMutex_);
        if (closing_) {
            throw std::runtime_error("the store is closed");
        }
        queue_.push_back(std::move(pending));
    }
    queueReady_.notify_one();
    return done.get();
}

bool SqliteStore::Healthy() {
    try {
        auto lease = Lease();
        lease.Rows().Get(std::string(1, '\x01'));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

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
    readersClosed_ = true;
    for (auto& shard : readers_) {
        std::lock_guard lock(shard.mutex);
        shard.idle.clear();
    }
    writer_.reset();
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
    try {
        writer_->Execute("BEGIN IMMEDIATE");
        for (std::size_t i = 0; i < group.size(); ++i) {
            writer_->Execute("SAVEPOINT batch");
            try {
                results[i] = TreeRows::Apply(*writer_, *group[i].batch);
                writer_->Execute("RELEASE batch");
            } catch (const std::exception&) {
                failures[i] = std::current_exception();
                writer_->Execute("ROLLBACK TO batch");
                writer_->Execute("RELEASE batch");
            }
        }
        writer_->Execute("COMMIT");
    } catch (const std::exception&) {
        // Nothing of the group is on disk: every batch of it fails.
        try {
            writer_->Execute("ROLLBACK");
        } catch (const std::exception&) {
        }
        const auto failure = std::current_exception();
        for (auto& pending : group) {
            pending.done.set_exception(failure);
        }
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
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
