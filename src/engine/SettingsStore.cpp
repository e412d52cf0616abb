#include "engine/SettingsStore.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/DebugLog.h"

namespace engine {

namespace {
constexpr const char* kFormat = "truco-settings";
}

SettingsStore::SettingsStore(std::filesystem::path folder)
    : folder_(std::move(folder)), file_(folder_ / kFileName) {
    Load();
}

void SettingsStore::Load() {
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) {
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    std::string problem;
    std::map<std::string, int, std::less<>> read;
    try {
        nlohmann::json doc = nlohmann::json::parse(content.str());
        if (!doc.is_object() || doc.value("format", "") != kFormat || !doc.contains("ints") ||
            !doc["ints"].is_object()) {
            problem = "not a settings file";
        } else {
            for (const auto& [key, value] : doc["ints"].items()) {
                if (!value.is_number_integer() ||
                    value.get<long long>() < std::numeric_limits<int>::min() ||
                    value.get<long long>() > std::numeric_limits<int>::max()) {
                    problem = "the value of \"" + key + "\" is not a whole number";
                    break;
                }
                read[key] = value.get<int>();
            }
        }
    } catch (const nlohmann::json::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) {
        values_ = std::move(read);
        return;
    }
    std::filesystem::path aside = file_;
    aside += ".damaged";
    std::filesystem::rename(file_, aside, error);
    loadError_ = "The settings file " + file_.string() + " is damaged (" + problem + "); " +
                 (error ? "it could not be moved aside" : "it was kept as " + aside.string()) +
                 " and the settings start empty";
    DebugLog::Write(loadError_);
}

bool SettingsStore::Save() {
    nlohmann::json ints = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        ints[key] = value;
    }
    nlohmann::json doc = {{"format", kFormat}, {"version", 1}, {"ints", ints}};
    try {
        std::filesystem::create_directories(folder_);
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

bool SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        return true;
    }
    values_.erase(it);
    return Save();
}

}  // namespace engine
