#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Image.h"

namespace engine {

// PNG files of pictures: 8-bit RGB (the screen capture the share sheet gets) or RGBA.
class PngEncoder {
  public:
    static std::vector<std::uint8_t> Encode(const Image& image, bool withAlpha);
    // Writes the file atomically (a temporary file, flushed, then renamed over the old one).
    static void Write(const std::filesystem::path& file, const Image& image, bool withAlpha);
};

}  // namespace engine
