#pragma once

#include <optional>
#include <string_view>

#include "controller/SfxController.h"
#include "engine/AudioClip.h"
#include "engine/Engine.h"

namespace testkit {

// Silent effects of a fifth of a second and a silent second of music stand in for the
// generated sounds: the tests look at which clip plays, not at how it sounds.
inline void UseSilentClips(engine::Engine& engine) {
    engine.Clips().SetClipProvider(truco::SfxController::CLIP_COUNT, [](int) {
        engine::AudioClip clip;
        clip.samples.assign(8820, 0);
        return std::optional<engine::AudioClip>(clip);
    });
    engine.Clips().SetMusicProvider([](std::string_view) {
        engine::AudioClip clip;
        clip.samples.assign(44100, 0);
        return std::optional<engine::AudioClip>(clip);
    });
}

}  // namespace testkit
