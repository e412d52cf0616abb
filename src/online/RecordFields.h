#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace truco {

// Tolerant reading of the online records: a field that is absent keeps the record's default;
// a field that is present with the wrong type makes the whole read fail, so a reader gets
// either a whole record or none, never a half-filled one.
class RecordFields {
  public:
    // The JSON object in the text, or nothing when the text is not JSON or not an object.
    static std::optional<nlohmann::json> ParseObject(std::string_view text) {
        auto node = nlohmann::json::parse(text, nullptr, false);
        if (node.is_discarded() || !node.is_object())
            return std::nullopt;
        return node;
    }

    static bool Read(const nlohmann::json& object, const char* key, std::string& field) {
        const auto it = object.find(key);
        if (it == object.end())
            return true;
        if (!it->is_string())
            return false;
        field = it->get<std::string>();
        return true;
    }

    static bool Read(const nlohmann::json& object, const char* key, bool& field) {
        const auto it = object.find(key);
        if (it == object.end())
            return true;
        if (!it->is_boolean())
            return false;
        field = it->get<bool>();
        return true;
    }

    static bool Read(const nlohmann::json& object, const char* key, int& field) {
        const auto it = object.find(key);
        if (it == object.end())
            return true;
        const auto value = AsInt(*it);
        if (!value)
            return false;
        field = *value;
        return true;
    }

    static bool Read(const nlohmann::json& object, const char* key,
                     std::vector<std::string>& field) {
        const auto it = object.find(key);
        if (it == object.end())
            return true;
        if (!it->is_array())
            return false;
        std::vector<std::string> values;
        for (const auto& item : *it) {
            if (!item.is_string())
                return false;
            values.push_back(item.get<std::string>());
        }
        field = std::move(values);
        return true;
    }

    static bool Read(const nlohmann::json& object, const char* key, std::vector<int>& field) {
        const auto it = object.find(key);
        if (it == object.end())
            return true;
        if (!it->is_array())
            return false;
        std::vector<int> values;
        for (const auto& item : *it) {
            const auto value = AsInt(item);
            if (!value)
                return false;
            values.push_back(*value);
        }
        field = std::move(values);
        return true;
    }

  private:
    // A whole number that fits an int; 3.5, 1e12 and "3" are not.
    static std::optional<int> AsInt(const nlohmann::json& node) {
        if (node.is_number_integer()) {
            if (node.is_number_unsigned()) {
                const auto value = node.get<std::uint64_t>();
                if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                    return std::nullopt;
                return static_cast<int>(value);
            }
            const auto value = node.get<std::int64_t>();
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
                return std::nullopt;
            return static_cast<int>(value);
        }
        return std::nullopt;
    }
};

}  // namespace truco
