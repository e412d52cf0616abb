#pragma once

#include <string>

#include "profile/PrizeStore.h"

namespace engine {
class SettingsStore;
}

namespace truco {

// The claimed daily rewards kept among the device's settings, beside the language and the
// sounds. Without a settings store (a bare test) nothing is claimed and nothing is kept.
class SettingsPrizeStore final : public PrizeStore {
  public:
    explicit SettingsPrizeStore(engine::SettingsStore* settings) : _settings(settings) {}

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    void SetInt(const std::string& key, int value) override;

  private:
    engine::SettingsStore* _settings;
};

}  // namespace truco
