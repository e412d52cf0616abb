#pragma once

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace truco::server {

// The form a stored value must have: a record with named fields, a list, or a plain value
// with limits. Read from the rules file; checks a value and says what is wrong with it.
class ValueSchema {
  public:
    // Builds the schema from its rules-file description; `formats` names the regular
    // expressions that strings may be held to, `records` the schemas already built.
    static std::shared_ptr<const ValueSchema> Parse(
        const nlohmann::json& description, const std::map<std::string, std::regex>& formats,
        const std::map<std::string, std::shared_ptr<const ValueSchema>>& records);

    // Nothing when the value fits; otherwise what is wrong, naming the field from `where`.
    std::optional<std::string> Check(const nlohmann::json& value, const std::string& where) const;

  private:
    enum class Kind { Record, List, Text, Integer, Boolean };

    std::optional<std::string> CheckRecord(const nlohmann::json& value,
                                           const std::string& where) const;
    std::optional<std::string> CheckList(const nlohmann::json& value,
                                         const std::string& where) const;
    std::optional<std::string> CheckText(const nlohmann::json& value,
                                         const std::string& where) const;
    std::optional<std::string> CheckInteger(const nlohmann::json& value,
                                            const std::string& where) const;

    Kind kind_ = Kind::Text;
    std::vector<std::pair<std::string, std::shared_ptr<const ValueSchema>>> fields_;
    std::shared_ptr<const ValueSchema> items_;
    std::size_t minItems_ = 0;
    std::size_t maxItems_ = 0;
    std::size_t minLength_ = 0;
    std::size_t maxLength_ = 0;
    std::optional<std::regex> format_;
    std::string formatName_;
    std::vector<std::string> oneOf_;
    long long min_ = 0;
    long long max_ = 0;
};

}  // namespace truco::server
