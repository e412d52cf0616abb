#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/RowTable.h"

namespace truco::server {

// Passes everything on to other rows and keeps a log of the changes, so that the same changes
// can be made again elsewhere (the SQLite store's copy in memory, once they are committed).
class RecordingRows final : public RowTable {
  public:
    enum class Change { Put, Erase, EraseRange };
    struct Entry {
        Change change;
        std::string first;
        std::string second;
    };

    explicit RecordingRows(RowTable& inner) : inner_(inner) {}

    std::optional<std::string> Get(const std::string& key) override { return inner_.Get(key); }
    void Scan(const std::string& from, const std::string& to, const Visit& visit) override {
        inner_.Scan(from, to, visit);
    }
    void Put(const std::string& key, const std::string& value) override {
        inner_.Put(key, value);
        log_.push_back({Change::Put, key, value});
    }
    void Erase(const std::string& key) override {
        inner_.Erase(key);
        log_.push_back({Change::Erase, key, {}});
    }
    void EraseRange(const std::string& from, const std::string& to) override {
        inner_.EraseRange(from, to);
        log_.push_back({Change::EraseRange, from, to});
    }

    std::size_t Size() const { return log_.size(); }
    // Forgets the changes after the first `size` (those of a batch rolled back).
    void Truncate(std::size_t size) { log_.resize(size); }
    void Clear() { log_.clear(); }
    void ReplayOn(RowTable& rows) const {
        for (const auto& entry : log_) {
            switch (entry.change) {
                case Change::Put:
                    rows.Put(entry.first, entry.second);
                    break;
                case Change::Erase:
                    rows.Erase(entry.first);
                    break;
                case Change::EraseRange:
                    rows.EraseRange(entry.first, entry.second);
                    break;
            }
        }
    }

  private:
    RowTable& inner_;
    std::vector<Entry> log_;
};

}  // namespace truco::server
