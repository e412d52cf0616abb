#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Replaces a file whole: the content goes to a temporary file beside it, is flushed to the disk,
// then renamed over the old file, so a crash leaves the old file or the new one, never half a
// file. Throws std::runtime_error naming the file when something fails.
class AtomicFile {
  public:
    static void Write(const std::filesystem::path& file, std::string_view content);
};

}  // namespace engine
