#pragma once

#include <string>

namespace truco {

// Where the claimed daily rewards are remembered: integer keys of the device's settings
// store. The view backs it with the engine's store; tests use MemoryPrizeStore.
class PrizeStore {
  public:
    virtual ~PrizeStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
};

}  // namespace truco
