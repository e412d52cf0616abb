/*
 * Offers a std::map as a RowTable, holding only a reference, so the map must outlive the object
 * and short-lived objects can share it. Ranges include `from`, exclude `to` and follow byte order.
 */
#pragma once

#include <map>
#include <string>

#include "store/RowTable.h"

namespace truco::server {

// Rows in an ordered map in memory; the caller guards the map.
class MapRows final : public RowTable {
  public:
    using Map = std::map<std::string, std::string, std::less<>>;

    explicit MapRows(Map& rows) : rows_(rows) {}

    std::optional<std::string> Get(const std::string& key) override {
        auto found = rows_.find(key);
        if (found == rows_.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    void Scan(const std::string& from, const std::string& to, const Visit& visit) override {
        // The visitor must not erase the row it is shown, because the loop steps on from that
        // row's iterator.
        for (auto it = rows_.lower_bound(from); it != rows_.end() && it->first < to; ++it) {
            if (!visit(it->first, it->second)) {
                return;
            }
        }
    }
    void Put(const std::string& key, const std::string& value) override { rows_[key] = value; }
    void Erase(const std::string& key) override { rows_.erase(key); }
    void EraseRange(const std::string& from, const std::string& to) override {
        // Needs `from` not above `to`; with the ends swapped the iterators would not form a valid
        // range.
        rows_.erase(rows_.lower_bound(from), rows_.lower_bound(to));
    }

  private:
    Map& rows_;
};

}  // namespace truco::server
