#pragma once

#include "engine/AudioClip.h"

namespace truco::sound {

// The main menu's music: four bars of a gentle bossa in C (guitar chords, bass, shaker and a
// little bell melody), rendered so that its end flows straight into its start.
class MusicLoop {
  public:
    static constexpr double kBeatsPerMinute = 100;
    static constexpr int kBars = 4;

    static engine::AudioClip Render();
    static double Seconds() { return kBars * 4 * 60.0 / kBeatsPerMinute; }
};

}  // namespace truco::sound
