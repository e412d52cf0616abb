#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/CommitResult.h"
#include "store/NodePath.h"
#include "store/RowTable.h"
#include "store/WriteBatch.h"

namespace truco::server {

// The tree kept as rows, one row per value that is not an object (strings, numbers, bools and
// whole arrays, as JSON text), keyed by its path. Keys are joined with a byte below every byte a
// key may hold, so a node's subtree is one contiguous range of rows and children come in key
// order. Every store over rows shares this code.
class TreeRows {
  public:
    static std::optional<std::string> Read(RowTable& rows, const NodePath& path);
    static std::vector<std::string> ChildKeys(RowTable& rows, const NodePath& path);
    // Checks the batch's conditions and applies its writes; the caller holds the transaction.
    static CommitResult Apply(RowTable& rows, const WriteBatch& batch);

    static std::string RowKey(const NodePath& path);

  private:
    static void Write(RowTable& rows, const NodeWrite& write);
    static void PutValue(RowTable& rows, const std::string& key, const nlohmann::json& value);
};

}  // namespace truco::server
