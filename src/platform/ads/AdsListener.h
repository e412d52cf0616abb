#pragma once

#include <string>

#include "platform/ads/ShowResult.h"

namespace truco {

// Receives the advertising service's reports, always on the game's main thread.
class AdsListener {
  public:
    virtual ~AdsListener() = default;

    virtual void OnAdReady(const std::string& placementId) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    virtual void OnAdStarted(const std::string& placementId) = 0;
    virtual void OnAdFinished(const std::string& placementId, ShowResult result) = 0;
};

}  // namespace truco
