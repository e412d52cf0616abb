#pragma once

#include "engine/Behaviour.h"

namespace truco {

// The events the table's animations call at their key frames: they tell the match drivers,
// through the view's flags, that an animation runs or has ended and that the deal is over.
// The object carrying it registers the event names with the engine while it lives.
class AnimationEvents : public engine::Behaviour {
  public:
    void Start() override;
    void OnDestroy() override;

    static void IndicateStartAnimation();
    static void IndicateEndAnimation();
    static void RemoveCards();
    static void IndicateEndOfDistribution();
    static void GiveCards();

  private:
    bool _registered = false;
};

}  // namespace truco
