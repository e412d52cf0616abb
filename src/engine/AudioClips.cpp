/*
 * Hands out sounds as shared pointers, calling a provider only when the map has no entry. A failed
 * request is logged but not remembered, so the next one asks the provider again. Callers share
 * ownership, so a clip dropped or replaced here lives on while someone still holds it.
 */
#include "engine/AudioClips.h"

#include "engine/DebugLog.h"

namespace engine {

void AudioClips::SetClipProvider(int count, ClipProvider provider) {
    count_ = count;
    clipProvider_ = std::move(provider);
    // Clips from the former provider, and those given to PutClip, must go, or they would hide the
    // new provider's.
    clips_.clear();
}

void AudioClips::SetMusicProvider(MusicProvider provider) {
    musicProvider_ = std::move(provider);
    music_.clear();
}

void AudioClips::PutClip(int index, AudioClip clip) {
    clips_[index] = std::make_shared<const AudioClip>(std::move(clip));
    // Keeps count_ above the highest index put: index 5 with a count of 3 makes it 6.
    if (index >= count_) {
        count_ = index + 1;
    }
}

std::shared_ptr<const AudioClip> AudioClips::Clip(int index) {
    // Searched before the range and provider checks, so a clip from PutClip is found without a
    // provider.
    auto it = clips_.find(index);
    if (it != clips_.end()) {
        return it->second;
    }
    if (index < 0 || index >= count_ || !clipProvider_) {
        DebugLog::Write("No audio clip at index " + std::to_string(index));
        return nullptr;
    }
    std::optional<AudioClip> made = clipProvider_(index);
    if (!made) {
        DebugLog::Write("No audio clip at index " + std::to_string(index));
        return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(std::move(*made));
    clips_[index] = clip;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClips::Music(std::string_view name) {
    auto it = music_.find(name);
    if (it != music_.end()) {
        return it->second;
    }
    std::optional<AudioClip> made;
    if (musicProvider_) {
        made = musicProvider_(name);
    }
    if (!made) {
        DebugLog::Write("No music named \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto clip = std::make_shared<const AudioClip>(std::move(*made));
    music_.emplace(std::string(name), clip);
    return clip;
}

}  // namespace engine
