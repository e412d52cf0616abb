#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace truco {

// The keys of a database path, and the limits every key and value must keep: a key is at most
// 768 bytes and holds none of . $ # [ ] / nor a control character; a node sits at most 32
// levels below the root. The in-process tree and the HTTP client check the same limits the
// server checks, so a bad path fails alike everywhere.
class DbPath {
  public:
    static constexpr std::size_t MAX_KEY_BYTES = 768;
    static constexpr std::size_t MAX_DEPTH = 32;

    // Splits "a/b/c" (leading, trailing and doubled slashes are ignored; "" and "/" are the root).
    // Throws std::invalid_argument naming the key when one breaks the rules.
    explicit DbPath(std::string_view path);

    const std::vector<std::string>& Keys() const { return _keys; }
    bool IsRoot() const { return _keys.empty(); }
    // The last key, "" for the root.
    std::string LastKey() const { return _keys.empty() ? std::string() : _keys.back(); }
    // The path one level up (the root's parent is the root).
    DbPath Parent() const;
    // The keys joined by "/", without a leading slash.
    std::string Text() const;

    // Why the key cannot be used, or nothing when it can.
    static std::optional<std::string> KeyProblem(std::string_view key);
    // Why a value cannot be stored below this path (a bad key inside it, too deep, or a text
    // that is not UTF-8), or nothing.
    std::optional<std::string> ValueProblem(const nlohmann::json& value) const;

  private:
    DbPath() = default;

    std::vector<std::string> _keys;
};

}  // namespace truco
