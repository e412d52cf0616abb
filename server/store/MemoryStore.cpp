#include "store/MemoryStore.h"

#include <mutex>

#include "store/RowTable.h"
#include "store/TreeRows.h"

namespace truco::server {
namespace {

class MapRows final : public RowTable {
  public:
    explicit MapRows(std::map<std::string, std::string, std::less<>>& rows) : rows_(rows) {}

    std::optional<std::string> Get(const std::string& key) override {
        auto found = rows_.find(key);
        if (found == rows_.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    void Scan(const std::string& from, const std::string& to, const Visit& visit) override {
        for (auto it = rows_.lower_bound(from); it != rows_.end() && it->first < to; ++it) {
            if (!visit(it->first, it->second)) {
                return;
            }
        }
    }
    void Put(const std::string& key, const std::string& value) override { rows_[key] = value; }
    void Erase(const std::string& key) override { rows_.erase(key); }
    void EraseRange(const std::string& from, const std::string& to) override {
        rows_.erase(rows_.lower_bound(from), rows_.lower_bound(to));
    }

  private:
    std::map<std::string, std::string, std::less<>>& rows_;
};

}  // namespace

std::optional<std::string> MemoryStore::Read(const NodePath& path) {
    std::shared_lock lock(mutex_);
    MapRows rows(rows_);
    return TreeRows::Read(rows, path);
}

std::vector<std::string> MemoryStore::ChildKeys(const NodePath& path) {
    std::shared_lock lock(mutex_);
    MapRows rows(rows_);
    return TreeRows::ChildKeys(rows, path);
}

CommitResult MemoryStore::Commit(const WriteBatch& batch) {
    std::unique_lock lock(mutex_);
    // The batch's values are JSON already, so applying it cannot stop halfway short of
    // running out of memory: no undo log is needed for all-or-none.
    MapRows rows(rows_);
    return TreeRows::Apply(rows, batch);
}

}  // namespace truco::server
