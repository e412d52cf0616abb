#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace truco::sound {

// A call spoken at build time: the WAV file as it came from the speech synthesiser.
struct EmbeddedVoice {
    std::string_view name;  // "A/Truco", "B/Twelve": voice letter, then the word
    const unsigned char* data;
    std::size_t size;
};

// The recordings compiled into the game; empty when the build had no speech synthesiser.
std::span<const EmbeddedVoice> EmbeddedVoices();

}  // namespace truco::sound
