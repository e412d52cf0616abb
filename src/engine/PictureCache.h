#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Image.h"

namespace engine {

// Generated pictures kept on disk between runs, so that a returning player's first screen is
// read instead of drawn again (the menu's background alone takes tens of milliseconds to
// draw). Pictures are kept per version of what drew them (the game's build), in
// <folder>/pictures/<version>/, one file each: "TRUCOPIC", the width and height as 32-bit
// little-endian numbers, then the RGBA pixels. The first picture stored removes the folders of
// other versions. A file that does not read back as a whole picture is ignored. Safe to use
// from several threads.
class PictureCache {
  public:
    // No picture is kept or read with an empty version (a build that cannot name itself).
    PictureCache(std::filesystem::path folder, std::string version);

    std::optional<Image> Load(std::string_view name) const;
    // Writes the picture under a temporary name and renames it into place, so that a reader
    // sees the whole picture or none. A picture that cannot be written is only not kept.
    // Not AtomicFile: that flushes each file to the disk, which a cache that is drawn again
    // when lost does not need, on the start-up worker's path.
    void Store(std::string_view name, const Image& image);

    // The file of a name: letters, digits, '-' and '_' as they are, every other byte as %XX,
    // so that no name reaches outside the version's folder.
    std::filesystem::path FileOf(std::string_view name) const;

    static constexpr int LARGEST_SIDE = 8192;

  private:
    void RemoveOtherVersions();

    std::filesystem::path pictures_;
    std::string version_;
    std::once_flag pruned_;
};

}  // namespace engine
