/*
 * Keeps integer settings in a map and mirrors them in one JSON file. The constructor fills the map
 * once, either from the file or, when none exists, from an earlier folder; after that, reads are
 * answered from memory alone. A change that alters the map rewrites the whole file through Save.
 * Parse and Save must agree on the document's shape, because what one writes the other has to
 * accept at the next start.
 */
#include "engine/SettingsStore.h"

#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/AppPaths.h"
#include "engine/AtomicFile.h"
#include "engine/DebugLog.h"
#include "engine/RegularFile.h"

namespace engine {

namespace {

constexpr const char* kFormat = "truco-settings";
// A settings file holds a few dozen small numbers; anything larger is not one.
constexpr std::size_t kLargestFile = 64 * 1024;

// The library holds non-negative integers as unsigned, so these are compared first: a huge one
// read as int64 could wrap to a value that seems in range. 2147483647 passes and 2147483648 fails;
// 1.0 is a floating-point number and fails too.
bool IsInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    }
    return value.is_number_integer() &&
           value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
           value.get<std::int64_t>() <= std::numeric_limits<int>::max();
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path folder)
    : folder_(std::move(folder)), file_(folder_ / kFileName) {
    AtomicFile::RemoveStaleTemporaries(file_);
    Load();
}

void SettingsStore::Load() {
    RegularFile::Contents content = RegularFile::Read(file_, kLargestFile);
    // A missing file is not damage. This is the one path to the earlier folder, so once this
    // folder has a settings file the old one is not consulted again.
    if (content.outcome == RegularFile::Outcome::Missing) {
        TakeOverEarlierFolder();
        return;
    }
    std::string problem;
    // Values go to a local map first. With {"a": 1, "b": "x"}, Parse has already stored a when it
    // rejects b, and the partial result is dropped here.
    std::map<std::string, int, std::less<>> read;
    switch (content.outcome) {
        case RegularFile::Outcome::NotRegular:
            problem = "not a regular file";
            break;
        case RegularFile::Outcome::TooLarge:
            problem = "larger than " + std::to_string(kLargestFile / 1024) + " KB";
            break;
        case RegularFile::Outcome::Unreadable:
            problem = "it cannot be read";
            break;
        default:
            problem = Parse(content.text, read);
            break;
    }
    if (problem.empty()) {
        values_ = std::move(read);
        return;
    }
    std::error_code error;
    std::filesystem::path aside = file_;
    aside += ".damaged";
    // The error_code overload reports a failed move without throwing; the message below then says
    // which of the two happened.
    std::filesystem::rename(file_, aside, error);
    loadError_ = "The settings file " + file_.string() + " is damaged (" + problem + "); " +
                 (error ? "it could not be moved aside" : "it was kept as " + aside.string()) +
                 " and the settings start empty";
    DebugLog::Write(loadError_);
}

void SettingsStore::TakeOverEarlierFolder() {
    // Earlier versions kept the settings in a folder named "truco" beside this one; a player
    // coming from one keeps them. The old file stays as it was.
    if (folder_.filename() != AppPaths::kGameFolder) {
        return;
    }
    std::filesystem::path earlier = folder_.parent_path() / "truco" / kFileName;
    RegularFile::Contents content = RegularFile::Read(earlier, kLargestFile);
    std::map<std::string, int, std::less<>> read;
    // An unusable or empty old file is passed over without setting loadError_, and the store
    // starts empty.
    if (content.outcome != RegularFile::Outcome::Read || !Parse(content.text, read).empty() ||
        read.empty()) {
        return;
    }
    values_ = std::move(read);
    // Saving creates the file in the new folder, so the next start loads that one. If it fails,
    // the values still serve this run and the next start tries again.
    if (Save()) {
        DebugLog::Write("Settings taken over from " + earlier.string());
    }
}

std::string SettingsStore::Parse(const std::string& text,
                                 std::map<std::string, int, std::less<>>& read) {
    try {
        nlohmann::json doc = nlohmann::json::parse(text);
        // The contains checks must precede doc[...], which would insert a null under a missing
        // key. The version number is not examined.
        if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat ||
            !doc.contains("ints") || !doc["ints"].is_object()) {
            return "not a settings file";
        }
        for (const auto& [key, value] : doc["ints"].items()) {
            if (!IsInt(value)) {
                return "the value of \"" + key + "\" is not a whole number in range";
            }
            read[key] = value.get<int>();
        }
        return "";
    } catch (const nlohmann::json::exception& e) {
        return e.what();
    }
}

bool SettingsStore::Save() {
    // Starting from an explicit object makes an empty store write {}; a default json value would
    // be written as null, which Parse rejects.
    nlohmann::json ints = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        ints[key] = value;
    }
    nlohmann::json doc = {{"format", kFormat}, {"version", 1}, {"ints", ints}};
    try {
        // dump stays inside the try because it throws on a key that is not valid UTF-8.
        AtomicFile::Write(file_, doc.dump(2) + "\n");
        return true;
    } catch (const std::exception& e) {
        DebugLog::Write(std::string("Settings not saved: ") + e.what());
        return false;
    }
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) {
        return true;
    }
    values_[std::string(key)] = value;
    return Save();
}

// Deleting an absent key succeeds without touching the file. When the write fails the key is still
// gone from memory, but the file keeps it.
bool SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return true;
    }
    values_.erase(it);
    return Save();
}

}  // namespace engine
