#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Reads a file the player's machine provides (settings, scenes), which may be anything: only a
// regular file is read (a FIFO, a device such as /dev/zero, a folder are refused without
// blocking), and at most a size limit of it.
class RegularFile {
  public:
    enum class Outcome { Read, Missing, NotRegular, TooLarge, Unreadable };
    struct Contents {
        Outcome outcome = Outcome::Unreadable;
        std::string text;
    };

    static Contents Read(const std::filesystem::path& file, std::size_t limit);
};

}  // namespace engine
