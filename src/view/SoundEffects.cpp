#include "view/SoundEffects.h"

namespace truco {

namespace {

// Read and written on the main thread only, as every screen is.
SoundEffects* g_current = nullptr;

}  // namespace

SoundEffects* SoundEffects::Current() {
    return g_current;
}

void SoundEffects::Use(SoundEffects* effects) {
    g_current = effects;
}

void SoundEffects::Forget(const SoundEffects* effects) {
    if (g_current == effects) {
        g_current = nullptr;
    }
}

}  // namespace truco
