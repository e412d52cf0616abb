#pragma once

#include <optional>
#include <string_view>

#include "engine/AudioClip.h"

namespace truco::sound {

// The spoken calls of the table in two voices: 'A' for the player at seat 0, 'B' for the
// others. Recordings made at build time are used when present; otherwise the formant voice
// of the game speaks the word, so a call is never silent.
class VoiceBank {
  public:
    // word: "Truco", "Six", "Nine" or "Twelve"; nullopt for any other word or voice.
    static std::optional<engine::AudioClip> Call(char voice, std::string_view word);
};

}  // namespace truco::sound
