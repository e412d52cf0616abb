/*
 * Hands out one process-wide mutex, created on the first call.
 */
#include "engine/FontLibrary.h"

namespace engine {

std::mutex& FontLibrary::Lock() {
    static std::mutex lock;
    return lock;
}

}  // namespace engine
