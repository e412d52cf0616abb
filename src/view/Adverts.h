#pragma once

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
};

}  // namespace truco
