#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/AudioClip.h"
#include "sound/SoundLibrary.h"

namespace engine {
class Engine;
}

namespace truco {

// Makes the menu music and the effect clips on a worker thread while the first screen comes
// up, so that neither the first frame nor the first click waits for the synthesiser. A sound
// asked for before it is ready is made on the spot (effects) or starts as soon as it is ready
// (the music: the sources that were to play it on awake begin then).
class SoundPreloader {
  public:
    static constexpr std::string_view MENU_MUSIC = "menu";

    SoundPreloader();
    ~SoundPreloader();
    SoundPreloader(const SoundPreloader&) = delete;
    SoundPreloader& operator=(const SoundPreloader&) = delete;

    // Installs the providers of the engine's clips and music.
    void Wire(engine::Engine& engine);
    // Called after every frame on the main thread: starts the waiting music once it is made.
    void AfterFrame(engine::Engine& engine);

    bool MusicReady() const { return _musicReady.load(std::memory_order_acquire); }

  private:
    void Render();
    std::optional<engine::AudioClip> Clip(int index);

    engine::AudioClip _music;
    std::array<engine::AudioClip, sound::SoundLibrary::kClipCount> _clips;
    std::atomic<bool> _musicReady{false};
    std::array<std::atomic<bool>, sound::SoundLibrary::kClipCount> _clipReady{};
    std::atomic<bool> _stop{false};
    bool _musicStarted = false;
    std::thread _worker;
};

}  // namespace truco
