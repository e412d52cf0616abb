#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "engine/AudioClip.h"

namespace truco::sound {

// 16-bit PCM WAV: written for the sound sheet, read for the recordings made at build time.
class WavFile {
  public:
    static std::vector<std::uint8_t> Encode(const engine::AudioClip& clip);
    static bool Write(const engine::AudioClip& clip, const std::filesystem::path& file);
    // Mono or stereo (mixed down) 16-bit PCM; nullopt for anything else or a damaged file.
    static std::optional<engine::AudioClip> Decode(std::span<const std::uint8_t> bytes);
};

}  // namespace truco::sound
