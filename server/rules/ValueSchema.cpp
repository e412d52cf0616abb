/*
 * Turns a JSON description into a tree of schema nodes, then walks that tree beside a JSON value
 * to check it. Parse calls itself for record fields and list items, and nodes are shared through
 * const pointers, so a record named in several places is one node that no longer changes. Check
 * picks the test by kind, and the record and list tests call Check again on their parts,
 * lengthening `where` so that the message names the exact place. The first fault ends the walk. A
 * bad description makes Parse throw, while a bad value is only reported as text.
 */
#include "rules/ValueSchema.h"

#include <limits>
#include <stdexcept>

namespace truco::server {
namespace {

// Strings without a limit of their own are held to this, so no field can carry a huge text.
constexpr std::size_t kDefaultMaxLength = 256;
constexpr std::size_t kDefaultMaxItems = 64;

// Keeps a long value from being echoed whole in a message: a text of 41 bytes shows its first 40
// and three dots, one of 40 is shown in full.
std::string Quoted(const std::string& text) {
    constexpr std::size_t kShown = 40;
    return "'" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "'";
}

}  // namespace

std::shared_ptr<const ValueSchema> ValueSchema::Parse(
    const nlohmann::json& description, const std::map<std::string, std::regex>& formats,
    const std::map<std::string, std::shared_ptr<const ValueSchema>>& records) {
    // A bare string refers to a record by name. It is looked up at once, so a record has to be in
    // `records` before another description can name it.
    if (description.is_string()) {
        const auto found = records.find(description.get<std::string>());
        if (found == records.end()) {
            throw std::invalid_argument("unknown record " + description.get<std::string>());
        }
        return found->second;
    }
    auto schema = std::make_shared<ValueSchema>();
    const std::string type = description.at("type").get<std::string>();
    if (type == "record") {
        schema->kind_ = Kind::Record;
        // A json object lists its keys in sorted order, so the fields are later checked by name
        // and not in the order of the rules file.
        for (const auto& [name, field] : description.at("fields").items()) {
            schema->fields_.emplace_back(name, Parse(field, formats, records));
        }
    } else if (type == "list") {
        schema->kind_ = Kind::List;
        schema->items_ = Parse(description.at("items"), formats, records);
        // The type of the default decides the type that value() returns, hence the explicit
        // std::size_t instead of a plain 0.
        schema->minItems_ = description.value("minItems", std::size_t{0});
        schema->maxItems_ = description.value("maxItems", kDefaultMaxItems);
    } else if (type == "string") {
        schema->kind_ = Kind::Text;
        schema->minLength_ = description.value("minLength", std::size_t{0});
        schema->maxLength_ = description.value("maxLength", kDefaultMaxLength);
        if (description.contains("format")) {
            schema->formatName_ = description["format"].get<std::string>();
            const auto found = formats.find(schema->formatName_);
            if (found == formats.end()) {
                throw std::invalid_argument("unknown format " + schema->formatName_);
            }
            // The expression is copied into the node, so the schema does not depend on the life of
            // `formats`.
            schema->format_ = found->second;
        }
        // An empty list means that any text is allowed, as CheckText skips the comparison then.
        schema->oneOf_ = description.value("oneOf", std::vector<std::string>{});
    } else if (type == "int") {
        schema->kind_ = Kind::Integer;
        // Without limits of its own an integer is held to the 32-bit range, though the members are
        // wide enough for a description to allow more.
        schema->min_ = description.value(
            "min", static_cast<long long>(std::numeric_limits<std::int32_t>::min()));
        schema->max_ = description.value(
            "max", static_cast<long long>(std::numeric_limits<std::int32_t>::max()));
    } else if (type == "bool") {
        schema->kind_ = Kind::Boolean;
    } else {
        throw std::invalid_argument("unknown value type " + type);
    }
    return schema;
}

std::optional<std::string> ValueSchema::Check(const nlohmann::json& value,
                                              const std::string& where) const {
    switch (kind_) {
        case Kind::Record:
            return CheckRecord(value, where);
        case Kind::List:
            return CheckList(value, where);
        case Kind::Text:
            return CheckText(value, where);
        case Kind::Integer:
            return CheckInteger(value, where);
        case Kind::Boolean:
            if (!value.is_boolean()) {
                return where + " must be true or false";
            }
            return std::nullopt;
    }
    // Each kind has returned by now; this only gives the function an end after the switch.
    return std::nullopt;
}

std::optional<std::string> ValueSchema::CheckRecord(const nlohmann::json& value,
                                                    const std::string& where) const {
    if (!value.is_object()) {
        return where + " must be an object";
    }
    // Every declared field is required. Missing or wrong fields are reported before unknown ones:
    // with fields a and b, the value {a, c} is told that b is missing, not that c is unknown.
    for (const auto& [name, field] : fields_) {
        const auto found = value.find(name);
        if (found == value.end()) {
            return where + "." + name + " is missing";
        }
        if (auto wrong = field->Check(*found, where + "." + name)) {
            return wrong;
        }
    }
    // Names outside the schema are refused too, so an accepted record has exactly the declared
    // fields.
    for (const auto& [name, _] : value.items()) {
        bool known = false;
        for (const auto& field : fields_) {
            known = known || field.first == name;
        }
        if (!known) {
            return where + " has no field " + Quoted(name);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ValueSchema::CheckList(const nlohmann::json& value,
                                                  const std::string& where) const {
    if (!value.is_array()) {
        return where + " must be a list";
    }
    // The count is tested before any item, so an overlong list is refused without walking it. With
    // both limits at 2, three items give "must hold 2 items, not 3"; with limits 1 and 4 the text
    // says "1 to 4".
    if (value.size() < minItems_ || value.size() > maxItems_) {
        return where + " must hold " +
               (minItems_ == maxItems_
                    ? std::to_string(minItems_)
                    : std::to_string(minItems_) + " to " + std::to_string(maxItems_)) +
               " items, not " + std::to_string(value.size());
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (auto wrong = items_->Check(value[i], where + "[" + std::to_string(i) + "]")) {
            return wrong;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ValueSchema::CheckText(const nlohmann::json& value,
                                                  const std::string& where) const {
    if (!value.is_string()) {
        return where + " must be a string";
    }
    // get_ref avoids copying the text, but throws when the value is not a string, so the type test
    // above has to stay first.
    const auto& text = value.get_ref<const std::string&>();
    // Being first, this limit also bounds the text that the regular expression further down has to
    // work through.
    if (text.size() > maxLength_) {
        return where + " is longer than " + std::to_string(maxLength_) + " bytes";
    }
    if (text.size() < minLength_) {
        return where + " is shorter than " + std::to_string(minLength_) + " characters";
    }
    if (!oneOf_.empty()) {
        bool listed = false;
        for (const auto& allowed : oneOf_) {
            listed = listed || allowed == text;
        }
        if (!listed) {
            std::string choices;
            for (const auto& allowed : oneOf_) {
                choices += (choices.empty() ? "" : ", ") + Quoted(allowed);
            }
            return where + " is " + Quoted(text) + ", not one of " + choices;
        }
    }
    // regex_match must cover the whole text, so a format needs no anchors of its own.
    if (format_ && !std::regex_match(text, *format_)) {
        return where + ": " + Quoted(text) + " is not a " + formatName_;
    }
    return std::nullopt;
}

std::optional<std::string> ValueSchema::CheckInteger(const nlohmann::json& value,
                                                     const std::string& where) const {
    if (!value.is_number_integer()) {
        return where + " must be a whole number";
    }
    // JSON numbers can exceed long long, and converting one would wrap: 18446744073709551615 would
    // turn into -1 and could pass a range of -5 to 10. Comparing it unsigned with a maximum of 10
    // stops it before the conversion below.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > static_cast<std::uint64_t>(max_)) {
        return where + " is above " + std::to_string(max_);
    }
    const long long number = value.get<long long>();
    if (number < min_ || number > max_) {
        return where + " must be from " + std::to_string(min_) + " to " + std::to_string(max_);
    }
    return std::nullopt;
}

}  // namespace truco::server
