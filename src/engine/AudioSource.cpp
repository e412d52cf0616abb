/*
 * Plays one sound at a time through the engine's mixer and keeps its voice number, which Stop,
 * SetLoop and SetVolume use to reach it; 0 means no voice. Without an owner or an engine nothing
 * reaches the mixer, but loop, mute and volume are still stored for the next Play.
 */
#include "engine/AudioSource.h"

#include "engine/Engine.h"

namespace engine {

void AudioSource::Play() {
    Engine* engine = owner_ != nullptr ? owner_->GetEngine() : nullptr;
    if (engine == nullptr) {
        return;
    }
    // Also clears voice_, so no old number remains if no sound is found below. Music wins when
    // both music and clip are set.
    Stop();
    std::shared_ptr<const AudioClip> sound;
    if (!music.empty()) {
        sound = engine->Clips().Music(music);
        playingClip_ = -1;
    } else if (clip >= 0) {
        sound = engine->Clips().Clip(clip);
        playingClip_ = clip;
    }
    if (sound) {
        voice_ = engine->Mixer().Start(std::move(sound), loop_, mute_ ? 0.0f : volume_);
    }
}

void AudioSource::Stop() {
    Engine* engine = owner_ != nullptr ? owner_->GetEngine() : nullptr;
    if (engine != nullptr && voice_ != 0) {
        engine->Mixer().Stop(voice_);
    }
    voice_ = 0;
}

bool AudioSource::IsPlaying() const {
    Engine* engine = owner_ != nullptr ? owner_->GetEngine() : nullptr;
    return engine != nullptr && engine->Mixer().IsPlaying(voice_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    Engine* engine = owner_ != nullptr ? owner_->GetEngine() : nullptr;
    if (engine != nullptr && voice_ != 0) {
        engine->Mixer().SetLoop(voice_, loop);
    }
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    // Resends the gain: with a volume of 0.6, muting sends 0 and unmuting sends 0.6.
    SetVolume(volume_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = volume;
    Engine* engine = owner_ != nullptr ? owner_->GetEngine() : nullptr;
    if (engine != nullptr && voice_ != 0) {
        engine->Mixer().SetGain(voice_, mute_ ? 0.0f : volume_);
    }
}

}  // namespace engine
