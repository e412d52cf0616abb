/*
 * Hands each call on to the settings store; without one, no key exists, reads give the caller's
 * default and writes are dropped.
 */
#include "view/SettingsPrizeStore.h"

#include "engine/SettingsStore.h"

namespace truco {

bool SettingsPrizeStore::HasKey(const std::string& key) const {
    return _settings != nullptr && _settings->HasKey(key);
}

int SettingsPrizeStore::GetInt(const std::string& key, int defaultValue) const {
    return _settings != nullptr ? _settings->GetInt(key, defaultValue) : defaultValue;
}

void SettingsPrizeStore::SetInt(const std::string& key, int value) {
    if (_settings != nullptr) {
        _settings->SetInt(key, value);
    }
}

}  // namespace truco
