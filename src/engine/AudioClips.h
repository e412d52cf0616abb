#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/AudioClip.h"

namespace engine {

// Sound effects by index and music by name, made lazily by the providers the app registers and
// kept once made.
class AudioClips {
  public:
    using ClipProvider = std::function<std::optional<AudioClip>(int index)>;
    using MusicProvider = std::function<std::optional<AudioClip>(std::string_view name)>;

    void SetClipProvider(int count, ClipProvider provider);
    void SetMusicProvider(MusicProvider provider);
    void PutClip(int index, AudioClip clip);

    // The number of effect clips the provider offers (indices 0 to count - 1).
    int ClipCount() const { return count_; }
    std::shared_ptr<const AudioClip> Clip(int index);
    std::shared_ptr<const AudioClip> Music(std::string_view name);

  private:
    ClipProvider clipProvider_;
    MusicProvider musicProvider_;
    int count_ = 0;
    std::map<int, std::shared_ptr<const AudioClip>> clips_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> music_;
};

}  // namespace engine
