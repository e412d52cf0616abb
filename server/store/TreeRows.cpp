/*
 * Maps a JSON tree onto flat sorted rows and back. RowKey turns a path into bytes, PutValue splits
 * a value into one row per leaf below that key, and Read scans the subtree's range and rebuilds
 * the text in one pass. Nulls and empty objects get no row, so an object exists only through the
 * leaves under it. Apply checks all conditions before its first write, so an unmet one leaves the
 * rows untouched.
 */
#include "store/TreeRows.h"

#include "store/NodeVersion.h"

namespace truco::server {
namespace {

// The path a/b becomes 01 a 01 b. Its subtree runs from 01 a 01 b 01 up to, not including, 01 a 01
// b 02, so the sibling a/bc falls outside.
constexpr char kJoin = '\x01';
constexpr char kPastJoin = '\x02';
// Used only as the first byte of a key, where it sorts internal rows after the whole tree and
// outside the root's range.
constexpr char kInternalSpace = '\x02';

std::string SubtreeBegin(const std::string& key) {
    return key + kJoin;
}
std::string SubtreeEnd(const std::string& key) {
    return key + kPastJoin;
}

bool IsEmptyObject(const nlohmann::json& value) {
    return value.is_object() && value.empty();
}

// A key as a JSON string; keys hold no control characters, so only quotes and backslashes
// need escaping.
void AppendQuoted(std::string& text, std::string_view key) {
    text += '"';
    for (char c : key) {
        if (c == '"' || c == '\\') {
            text += '\\';
        }
        text += c;
    }
    text += '"';
}

}  // namespace

std::string TreeRows::RowKey(const NodePath& path) {
    std::string key;
    if (path.internal) {
        key += kInternalSpace;
    }
    for (const auto& part : path.keys) {
        key += kJoin;
        key += part;
    }
    return key;
}

std::optional<std::string> TreeRows::Read(RowTable& rows, const NodePath& path) {
    const std::string key = RowKey(path);
    if (!path.IsRoot()) {
        // A leaf has one row at its own key, so a hit is the whole answer and no scan is needed.
        if (auto leaf = rows.Get(key)) {
            return leaf;
        }
    }
    // Rows come depth first in key order, so the text is written as they come: close the
    // objects the previous row was in and this one is not, open the ones it is newly in.
    std::string text;
    // The names are copied here because they outlive the callback; the views in keys point into
    // the current row's key and are refilled for each row.
    std::vector<std::string> open;
    std::vector<std::string_view> keys;
    // For the node 01 a this is 2, so the row 01 a 01 b 01 c leaves b 01 c, which is split into b
    // and c.
    const std::size_t skip = key.size() + 1;
    rows.Scan(SubtreeBegin(key), SubtreeEnd(key),
              [&](const std::string& rowKey, const std::string& value) {
                  keys.clear();
                  std::string_view rest = std::string_view(rowKey).substr(skip);
                  while (true) {
                      const auto join = rest.find(kJoin);
                      keys.push_back(rest.substr(0, join));
                      if (join == std::string_view::npos) {
                          break;
                      }
                      rest.remove_prefix(join + 1);
                  }
                  // The last part names the value itself, so it is left out of the comparison.
                  // Rows b/c=1, b/d=2, e=3: the second shares b and adds only "d":2; the third
                  // shares nothing, so b is closed first, giving {"b":{"c":1,"d":2},"e":3} at the
                  // end.
                  std::size_t common = 0;
                  while (common < open.size() && common + 1 < keys.size() &&
                         open[common] == keys[common]) {
                      ++common;
                  }
                  if (text.empty()) {
                      text += '{';
                  } else {
                      for (; open.size() > common; open.pop_back()) {
                          text += '}';
                      }
                      text += ',';
                  }
                  for (std::size_t i = common; i + 1 < keys.size(); ++i) {
                      AppendQuoted(text, keys[i]);
                      text += ":{";
                      open.emplace_back(keys[i]);
                  }
                  AppendQuoted(text, keys.back());
                  text += ':';
                  text += value;
                  return true;
              });
    if (text.empty()) {
        return std::nullopt;
    }
    // One brace for each object still open and one for the outermost.
    text.append(open.size() + 1, '}');
    return text;
}

std::vector<std::string> TreeRows::ChildKeys(RowTable& rows, const NodePath& path) {
    const std::string key = RowKey(path);
    const std::string end = SubtreeEnd(key);
    const std::size_t skip = key.size() + 1;
    std::vector<std::string> children;
    std::string from = SubtreeBegin(key);
    // One seek per child: the rows under a child are skipped, however many there are.
    while (true) {
        std::optional<std::string> child;
        rows.Scan(from, end, [&](const std::string& rowKey, const std::string&) {
            const std::size_t stop = rowKey.find(kJoin, skip);
            child =
                rowKey.substr(skip, stop == std::string::npos ? std::string::npos : stop - skip);
            // The first row in the range is enough to name the child.
            return false;
        });
        if (!child) {
            return children;
        }
        // After child b of 01 a the next scan starts at 01 a 01 b 02, past b's own row and all
        // rows under it but before a sibling such as bc.
        from = key + kJoin + *child + kPastJoin;
        children.push_back(std::move(*child));
    }
}

CommitResult TreeRows::Apply(RowTable& rows, const WriteBatch& batch) {
    for (std::size_t i = 0; i < batch.conditions.size(); ++i) {
        const auto& condition = batch.conditions[i];
        auto current = Read(rows, condition.path);
        // The version comes from the node's whole text, so checking a condition reads the full
        // subtree.
        std::string version = NodeVersion(current);
        if (version != condition.version) {
            return CommitResult{false, i, std::move(current), std::move(version)};
        }
    }
    for (const auto& write : batch.writes) {
        Write(rows, write);
    }
    return CommitResult{};
}

void TreeRows::Write(RowTable& rows, const NodeWrite& write) {
    const std::string key = RowKey(write.path);
    rows.Erase(key);
    // The old value may have been a leaf or an object, so both its own row and the range under it
    // are cleared.
    rows.EraseRange(SubtreeBegin(key), SubtreeEnd(key));
    // A removal stops before the ancestors are touched, so removing a/b while a is a leaf keeps a.
    if (!write.value || write.value->is_null() || IsEmptyObject(*write.value)) {
        return;
    }
    // A value written under a leaf turns the leaf into an object.
    NodePath ancestor = write.path;
    while (!ancestor.keys.empty()) {
        ancestor.keys.pop_back();
        if (!ancestor.IsRoot()) {
            rows.Erase(RowKey(ancestor));
        }
    }
    PutValue(rows, key, *write.value);
}

void TreeRows::PutValue(RowTable& rows, const std::string& key, const nlohmann::json& value) {
    if (value.is_null() || IsEmptyObject(value)) {
        return;
    }
    if (!value.is_object()) {
        rows.Put(key, value.dump());
        return;
    }
    for (const auto& [child, childValue] : value.items()) {
        // Writing {"b":{"c":1}} at 01 a puts the single row 01 a 01 b 01 c with the text 1.
        PutValue(rows, key + kJoin + child, childValue);
    }
}

}  // namespace truco::server
