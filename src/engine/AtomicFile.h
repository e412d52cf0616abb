#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Replaces a file whole, for both stores of the game (the settings and the profile): the
// content goes to a temporary file in the same folder, is flushed to the disk, then renamed
// over the old file, so a crash leaves the old file or the new one, never half a file. Missing
// folders are made first (private, see AppPaths::Ensure). Throws std::runtime_error naming the
// file when something fails; the old file is then untouched.
//
// Where the file system allows it the temporary file has no name until it is complete
// (O_TMPFILE, then linkat), so a write killed halfway leaves nothing behind. Elsewhere a
// killed write leaves "<file>.tmp-<pid>-<n>"; RemoveStaleTemporaries clears those at start-up.
class AtomicFile {
  public:
    static void Write(const std::filesystem::path& file, std::string_view content);

    // Removes the temporary files of earlier writes of this file whose writer is gone (and
    // those of the earlier profile writer, "<file>.XXXXXX"). Returns how many it removed.
    static int RemoveStaleTemporaries(const std::filesystem::path& file);
};

}  // namespace engine
