#include "store/TreeRows.h"

#include "store/NodeVersion.h"

namespace truco::server {
namespace {

constexpr char kJoin = '\x01';
constexpr char kPastJoin = '\x02';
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

void Insert(nlohmann::json& node, const std::string& relative, nlohmann::json value) {
    nlohmann::json* at = &node;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = relative.find(kJoin, start);
        const std::string key = relative.substr(start, end - start);
        at = &(*at)[key];
        if (end == std::string::npos) {
            *at = std::move(value);
            return;
        }
        start = end + 1;
    }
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

std::optional<nlohmann::json> TreeRows::Read(RowTable& rows, const NodePath& path) {
    const std::string key = RowKey(path);
    if (!path.IsRoot()) {
        if (auto leaf = rows.Get(key)) {
            return nlohmann::json::parse(*leaf);
        }
    }
    nlohmann::json node = nlohmann::json::object();
    const std::size_t skip = key.size() + 1;
    rows.Scan(SubtreeBegin(key), SubtreeEnd(key),
              [&](const std::string& rowKey, const std::string& value) {
                  Insert(node, rowKey.substr(skip), nlohmann::json::parse(value));
                  return true;
              });
    if (node.empty()) {
        return std::nullopt;
    }
    return node;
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
            return false;
        });
        if (!child) {
            return children;
        }
        from = key + kJoin + *child + kPastJoin;
        children.push_back(std::move(*child));
    }
}

CommitResult TreeRows::Apply(RowTable& rows, const WriteBatch& batch) {
    for (std::size_t i = 0; i < batch.conditions.size(); ++i) {
        const auto& condition = batch.conditions[i];
        auto current = Read(rows, condition.path);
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
    rows.EraseRange(SubtreeBegin(key), SubtreeEnd(key));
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
        PutValue(rows, key + kJoin + child, childValue);
    }
}

}  // namespace truco::server
