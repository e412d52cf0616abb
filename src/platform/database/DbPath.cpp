/*
 * Splits a path into checked keys and applies the same key rules to values bound for the database.
 * The constructor and the walk over a value both go through KeyProblem, and both count levels from
 * the root. A bad path throws, while a bad value is reported as a text for the caller to act on.
 */
#include "platform/database/DbPath.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace truco {

namespace {

// The depth is that of the value itself, counted from the root. Below a path of 30 keys,
// {"a":{"b":1}} reaches levels 30, 31 and 32 and passes; one more level is refused. Array elements
// count as a level too, but have no key to check.
std::optional<std::string> Problem(const nlohmann::json& value, std::size_t depth) {
    if (depth > DbPath::MAX_DEPTH)
        return "the value goes deeper than " + std::to_string(DbPath::MAX_DEPTH) + " levels";
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            if (auto keyProblem = DbPath::KeyProblem(key))
                return keyProblem;
            if (auto childProblem = Problem(child, depth + 1))
                return childProblem;
        }
    } else if (value.is_array()) {
        for (const auto& child : value)
            if (auto childProblem = Problem(child, depth + 1))
                return childProblem;
    }
    return std::nullopt;
}

}  // namespace

DbPath::DbPath(std::string_view path) {
    std::size_t start = 0;
    // The bound includes path.size(), so an empty path takes one harmless pass. For "a/b" the keys
    // start at 0 and 2; then start becomes 4 and the loop ends.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view key = path.substr(start, slash - start);
        if (!key.empty()) {
            if (auto problem = KeyProblem(key))
                throw std::invalid_argument(*problem);
            _keys.emplace_back(key);
        }
        start = slash + 1;
    }
    if (_keys.size() > MAX_DEPTH)
        throw std::invalid_argument("the path goes deeper than " + std::to_string(MAX_DEPTH) +
                                    " levels");
}

DbPath DbPath::Parent() const {
    DbPath parent;
    // The keys were checked when this path was built, so they are copied without a second check.
    parent._keys = _keys;
    if (!parent._keys.empty())
        parent._keys.pop_back();
    return parent;
}

std::string DbPath::Text() const {
    std::string text;
    for (const auto& key : _keys) {
        // An empty text means no key has been added yet, since a stored key is never empty.
        if (!text.empty())
            text += '/';
        text += key;
    }
    return text;
}

std::optional<std::string> DbPath::KeyProblem(std::string_view key) {
    if (key.empty())
        return std::string("a key is empty");
    if (key.size() > MAX_KEY_BYTES)
        return "a key is longer than " + std::to_string(MAX_KEY_BYTES) + " bytes";
    for (const char c : key) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 letter are negative and would pass
        // for control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return std::string("a key holds a control character");
        switch (c) {
            case '.':
            case '$':
            case '#':
            case '[':
            case ']':
            case '/':
                return "the key \"" + std::string(key) + "\" holds '" + c + "'";
            default:
                break;
        }
    }
    return std::nullopt;
}

std::optional<std::string> DbPath::ValueProblem(const nlohmann::json& value) const {
    try {
        // Texts that are not UTF-8 (a name typed or pasted with stray bytes) cannot be JSON.
        (void)value.dump();
    } catch (const nlohmann::json::type_error&) {
        return std::string("a text in the value is not UTF-8");
    }
    return Problem(value, _keys.size());
}

}  // namespace truco
