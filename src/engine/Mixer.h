#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/AudioClip.h"

namespace engine {

// Mixes the playing voices into the output. The main thread starts and stops voices; the audio
// device's thread pulls samples with Mix. Without a device (headless) Advance moves the voices
// on in time, so a clip ends when it would have ended.
class Mixer {
  public:
    using VoiceId = std::uint64_t;

    VoiceId Start(std::shared_ptr<const AudioClip> clip, bool loop, float gain);
    void Stop(VoiceId id);
    void SetLoop(VoiceId id, bool loop);
    void SetGain(VoiceId id, float gain);
    bool IsPlaying(VoiceId id) const;
    std::size_t PlayingCount() const;

    // Fills frames of interleaved signed 16-bit samples at the given rate.
    void Mix(std::int16_t* out, int frames, int channels, int rate);
    void Advance(double seconds);

  private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in samples of the clip
        bool loop = false;
        float gain = 1;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    static bool MoveOn(Voice& voice, double samples);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
};

}  // namespace engine
