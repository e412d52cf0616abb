/*
 * Synthesises the menu music and then the effect clips on a worker thread, each published by its
 * own ready flag. Wire() gives the engine providers that read finished sounds, and AfterFrame()
 * starts the music once for sources that missed it.
 */
#include "app/SoundPreloader.h"

#include <sys/resource.h>
#include <unistd.h>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/StartupTrace.h"

namespace truco {

// _worker is the last member declared, so the clips and flags exist before the thread touches
// them.
SoundPreloader::SoundPreloader() : _worker([this] { Render(); }) {}

SoundPreloader::~SoundPreloader() {
    // The worker looks at this only between sounds, so the join waits for the one being made.
    _stop.store(true, std::memory_order_relaxed);
    _worker.join();
}

void SoundPreloader::Render() {
    // The first frame is drawn on the main thread meanwhile; on a busy machine it goes first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    _music = sound::SoundLibrary::MenuMusic();
    _musicReady.store(true, std::memory_order_release);
    engine::StartupTrace::Mark("menu music made");
    for (int i = 0; i < sound::SoundLibrary::kClipCount; ++i) {
        if (_stop.load(std::memory_order_relaxed)) {
            return;
        }
        _clips[static_cast<std::size_t>(i)] = sound::SoundLibrary::Clip(i);
        // Set after the clip is written; the acquire load in Clip() then sees the whole clip.
        _clipReady[static_cast<std::size_t>(i)].store(true, std::memory_order_release);
    }
    engine::StartupTrace::Mark("sound effects made");
}

std::optional<engine::AudioClip> SoundPreloader::Clip(int index) {
    if (index < 0 || index >= sound::SoundLibrary::kClipCount) {
        return std::nullopt;
    }
    auto slot = static_cast<std::size_t>(index);
    if (_clipReady[slot].load(std::memory_order_acquire)) {
        return _clips[slot];
    }
    // Not stored in the slot, which the worker may be writing at this moment.
    return sound::SoundLibrary::Clip(index);
}

void SoundPreloader::Wire(engine::Engine& engine) {
    // Both providers keep this pointer, so the preloader must outlive their use by the engine.
    engine.Clips().SetClipProvider(sound::SoundLibrary::kClipCount,
                                   [this](int index) { return Clip(index); });
    engine.Clips().SetMusicProvider(
        [this](std::string_view name) -> std::optional<engine::AudioClip> {
            if (name != MENU_MUSIC || !MusicReady()) {
                return std::nullopt;
            }
            return _music;
        });
}

void SoundPreloader::AfterFrame(engine::Engine& engine) {
    if (_musicStarted || !MusicReady()) {
        return;
    }
    _musicStarted = true;
    engine.ForEachObject([](engine::GameObject& object) {
        engine::AudioSource* source = object.Audio();
        if (source != nullptr && source->music == MENU_MUSIC && source->playOnAwake &&
            !source->IsPlaying()) {
            source->Play();
        }
    });
}

}  // namespace truco
