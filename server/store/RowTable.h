#pragma once

#include <functional>
#include <optional>
#include <string>

namespace truco::server {

// Ordered rows of byte-string keys and values: what a store needs of its storage to keep the
// tree (see TreeRows). Keys compare as bytes.
class RowTable {
  public:
    using Visit = std::function<bool(const std::string& key, const std::string& value)>;

    virtual ~RowTable() = default;

    virtual std::optional<std::string> Get(const std::string& key) = 0;
    // Visits the rows with from <= key < to in key order while visit answers true.
    virtual void Scan(const std::string& from, const std::string& to, const Visit& visit) = 0;
    virtual void Put(const std::string& key, const std::string& value) = 0;
    virtual void Erase(const std::string& key) = 0;
    // Erases the rows with from <= key < to.
    virtual void EraseRange(const std::string& from, const std::string& to) = 0;
};

}  // namespace truco::server
