#pragma once

#include "controller/AdvertOverlay.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace truco {

class TestModeAdsService;

// The test adverts drawn over the scene: the banner at the top or the bottom, the full-screen
// interstitial or rewarded video with its countdown, and its skip and close buttons, which act
// on the test service it was made for.
class TestAdvertOverlay final : public AdvertOverlay {
  public:
    explicit TestAdvertOverlay(TestModeAdsService& service) : _service(service) {}

    void Attach(engine::Engine& engine) override;
    void Refresh() override;
    void Detach() override;
    bool CloseByKey() override;

  private:
    TestModeAdsService& _service;
    engine::Engine* _engine = nullptr;
    engine::GameObject* _advert = nullptr;
};

}  // namespace truco
