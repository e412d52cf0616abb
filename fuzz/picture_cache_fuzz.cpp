// A kept picture as it may be found in the cache folder after a crash, a full disk or a hand
// edit: read back either as one whole picture whose pixels match its size, or not at all; a
// picture read is stored and read again unchanged.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzInput.h"
#include "engine/PictureCache.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("truco-fuzz-pictures-" + std::to_string(::getpid()));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(Folder());
    engine::PictureCache cache(Folder(), "fuzz");
    const std::filesystem::path file = cache.FileOf("Others/background");
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (std::optional<engine::Image> read = cache.Load("Others/background")) {
        fuzz::Check(read->width > 0 && read->height > 0 &&
                        read->rgba.size() ==
                            static_cast<std::size_t>(read->width) * read->height * 4,
                    "a picture whose pixels do not match its size");
        fuzz::Check(size == 16 + read->rgba.size(), "a picture read from more or less than it");
        cache.Store("again", *read);
        std::optional<engine::Image> again = cache.Load("again");
        fuzz::Check(again && again->rgba == read->rgba && again->width == read->width,
                    "a stored picture does not read back");
    }
    std::filesystem::remove_all(Folder());
    return 0;
}
