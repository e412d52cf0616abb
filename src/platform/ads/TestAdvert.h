#pragma once

#include <string>

#include "platform/ads/BannerPosition.h"

namespace truco {

// What the test-mode service is showing right now, so that the game can draw it over the scene.
struct TestAdvert {
    enum class Kind { None, Interstitial, RewardedVideo };

    bool bannerVisible = false;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;
    std::string bannerPlacement;

    Kind kind = Kind::None;
    std::string placementId;
    // Rewarded video: whole seconds left to watch; 0 once it may be closed for the reward.
    int secondsLeft = 0;
    bool canSkip = false;   // the rewarded video may be left early, for nothing
    bool canClose = false;  // the advert may be closed as watched
};

}  // namespace truco
