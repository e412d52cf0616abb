#pragma once

#include <cstdint>
#include <string>

namespace engine {

class GameObject;

// A source of sound on an object: an effect clip by index (clip) or a music track by name
// (music). Starting a clip replaces what the source was playing. Muting silences the source but
// lets it run on, so unmuting resumes the music where it is.
class AudioSource {
  public:
    int clip = -1;
    std::string music;
    bool playOnAwake = false;

    void Play();
    void Stop();
    bool IsPlaying() const;

    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    float Volume() const { return volume_; }
    void SetVolume(float volume);

    // The clip last started (-1 for music or nothing), for tests and the sound controller.
    int PlayingClip() const { return playingClip_; }

  private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1;
    std::uint64_t voice_ = 0;
    int playingClip_ = -1;
};

}  // namespace engine
