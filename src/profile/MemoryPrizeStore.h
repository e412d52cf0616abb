#pragma once

#include <map>
#include <string>

#include "profile/PrizeStore.h"

namespace truco {

// Keys held in memory only, for tests and for a device without a settings store.
class MemoryPrizeStore : public PrizeStore {
  public:
    bool HasKey(const std::string& key) const override { return _values.count(key) != 0; }

    int GetInt(const std::string& key, int defaultValue) const override {
        const auto found = _values.find(key);
        return found == _values.end() ? defaultValue : found->second;
    }

    void SetInt(const std::string& key, int value) override { _values[key] = value; }

  private:
    std::map<std::string, int> _values;
};

}  // namespace truco
