#pragma once

#include <string>

#include "platform/ads/BannerPosition.h"

namespace truco {

class AdsListener;

// The outside advertising service: a banner, full-screen interstitials and rewarded videos,
// each shown for a placement id. Reports reach the registered listeners later, on the main
// thread.
class AdsService {
  public:
    virtual ~AdsService() = default;

    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void AddListener(AdsListener& listener) = 0;
    virtual void RemoveListener(AdsListener& listener) = 0;

    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId) = 0;

    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    // Hides the banner but keeps it loaded, so that showing it again is immediate.
    virtual void HideBanner() = 0;

    // Lets a service without threads of its own move on; called on the main thread every frame.
    virtual void Poll() {}
};

}  // namespace truco
