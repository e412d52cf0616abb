#pragma once

#include <optional>
#include <string_view>

#include "engine/AudioClip.h"

namespace truco::sound {

// The effect clips of the table and the menus, by the index the sound controller plays them
// under, and the main menu's music. Every clip is made by code (the voices may come from
// build-time recordings, see VoiceBank); each call renders afresh, so callers keep the clips.
//
//  0 shuffling (loops)   1 card slides       2 card flips      3 card dealt
//  4 confirmation        5 error             6 click           7 gold coins of an ad
//  8 game lost           9 game won         10 "Truco!" seat 0 11-13 "Six/Nine/Twelve!" others
// 14 "Truco!" others    15-17 "Six/Nine/Twelve!" seat 0        18 congratulations
// 19 laughing skull
class SoundLibrary {
  public:
    static constexpr int kClipCount = 20;

    // An empty clip for an index outside 0..19.
    static engine::AudioClip Clip(int index);
    // A short name for files and logs ("shuffle", "truco-seat0", ...).
    static std::string_view NameOf(int index);
    static engine::AudioClip MenuMusic();
    // Music by name, for the engine's music provider: "menu" is the main menu's loop.
    static std::optional<engine::AudioClip> Music(std::string_view name);
};

}  // namespace truco::sound
