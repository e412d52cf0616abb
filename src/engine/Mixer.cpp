/*
 * Sums the playing voices into one value per output frame and copies it to every channel. The
 * voices sit in one vector behind the mutex that each public method locks; Find and MoveOn take no
 * lock and need the caller to hold it. Mix and Advance both move voices on through MoveOn, whose
 * false result means the voice has ended and is to be dropped.
 */
#include "engine/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::VoiceId Mixer::Start(std::shared_ptr<const AudioClip> clip, bool loop, float gain) {
    std::lock_guard lock(mutex_);
    // An empty clip would have Mix index past its samples and MoveOn take fmod by zero. Ids start
    // at 1, so 0 can mean that nothing was started.
    if (!clip || clip->Empty() || clip->sampleRate <= 0) {
        return 0;
    }
    Voice voice;
    voice.id = nextId_++;
    voice.clip = std::move(clip);
    voice.loop = loop;
    voice.gain = gain;
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->loop = loop;
    }
}

void Mixer::SetGain(VoiceId id, float gain) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->gain = gain;
    }
}

bool Mixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return id != 0 && Find(id) != nullptr;
}

std::size_t Mixer::PlayingCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

Mixer::Voice* Mixer::Find(VoiceId id) {
    for (auto& v : voices_) {
        if (v.id == id) {
            return &v;
        }
    }
    return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    for (const auto& v : voices_) {
        if (v.id == id) {
            return &v;
        }
    }
    return nullptr;
}

bool Mixer::MoveOn(Voice& voice, double samples) {
    double length = static_cast<double>(voice.clip->samples.size());
    voice.position += samples;
    if (voice.position < length) {
        return true;
    }
    if (!voice.loop) {
        return false;
    }
    // Keeps the overshoot, so a loop stays in time: position 1002.5 in a clip of 1000 samples goes
    // on at 2.5.
    voice.position = std::fmod(voice.position, length);
    return true;
}

void Mixer::Mix(std::int16_t* out, int frames, int channels, int rate) {
    std::vector<float> sum(static_cast<std::size_t>(frames), 0.0f);
    {
        std::lock_guard lock(mutex_);
        for (auto& v : voices_) {
            const auto& samples = v.clip->samples;
            // Clip samples per output frame: a 22050 Hz clip at a rate of 44100 moves 0.5 a frame,
            // so each sample is used twice.
            double step = static_cast<double>(v.clip->sampleRate) / rate;
            bool alive = true;
            for (int f = 0; f < frames && alive; ++f) {
                auto index = static_cast<std::size_t>(v.position);
                sum[static_cast<std::size_t>(f)] += v.gain * samples[index];
                alive = MoveOn(v, step);
            }
            if (!alive) {
                // The missing clip marks the voice for the erase below, as erasing here would
                // upset the loop over voices_.
                v.clip.reset();
            }
        }
        std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
    }
    for (int f = 0; f < frames; ++f) {
        // Clamped after all voices are added: loud voices together can leave the 16-bit range,
        // where the cast is undefined.
        float s = std::clamp(sum[static_cast<std::size_t>(f)], -32768.0f, 32767.0f);
        for (int c = 0; c < channels; ++c) {
            out[f * channels + c] = static_cast<std::int16_t>(s);
        }
    }
}

void Mixer::Advance(double seconds) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_,
                  [seconds](Voice& v) { return !MoveOn(v, seconds * v.clip->sampleRate); });
}

}  // namespace engine
