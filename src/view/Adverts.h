#pragma once

#include <functional>

namespace truco {

// The adverts a screen may ask for: the banner of the paused table and the full-screen advert
// between hands. The advertising controller of the scene implements it; the view finds it on the
// scene's "AdsController" object and never learns which advertising service is behind it.
class Adverts {
  public:
    virtual ~Adverts() = default;

    // Shows the banner as soon as the service is ready.
    virtual void ShowBannerAd() = 0;
    virtual void HideBannerAd() = 0;
    // Shows the full-screen advert between hands, or logs that none is ready.
    virtual void ShowInterstitial() = 0;
    // Whether a full-screen advert covers the scene now: the table behind it is paused and takes
    // no input until it closes.
    virtual bool FullScreenShown() const = 0;
    // Runs then at once, or when the full-screen advert on show closes (what the advert would
    // hide, like the end of a match, waits for it).
    virtual void AfterFullScreen(std::function<void()> then) = 0;
};

}  // namespace truco
