/*
 * Turns a picture's name into a file path in the version's folder and moves raw pixels to and from
 * that file. Load checks the magic, the sides and the exact length, and answers any mismatch as if
 * there were no picture. Store clears out other versions once per cache object, then writes a
 * temporary file and renames it. Failed reads and writes of the picture file are not reported to
 * the caller.
 */
#include "engine/PictureCache.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/AppPaths.h"

namespace engine {

namespace {

constexpr std::array<char, 8> MAGIC = {'T', 'R', 'U', 'C', 'O', 'P', 'I', 'C'};
// The magic's 8 bytes plus 4 each for width and height: the pixels start at byte 16.
constexpr std::size_t HEADER = MAGIC.size() + 8;

void PutLittleEndian(char* to, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        to[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

std::uint32_t LittleEndian(const char* from) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // char may be signed; going through unsigned char keeps a byte such as 0x80 from filling
        // the higher bits with ones.
        value |= std::uint32_t{static_cast<unsigned char>(from[i])} << (8 * i);
    }
    return value;
}

bool Plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

}  // namespace

PictureCache::PictureCache(std::filesystem::path folder, std::string version)
    : pictures_(std::move(folder) / "pictures"), version_(std::move(version)) {}

std::filesystem::path PictureCache::FileOf(std::string_view name) const {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string file;
    for (char c : name) {
        if (Plain(c)) {
            file += c;
        } else {
            // Unsigned, so that the shift gives an index from 0 to 15. '/' (0x2f) becomes %2f and
            // '%' itself becomes %25, so different names never give the same file name.
            const auto byte = static_cast<unsigned char>(c);
            file += '%';
            file += HEX[byte >> 4];
            file += HEX[byte & 0xf];
        }
    }
    return pictures_ / version_ / (file + ".rgba");
}

std::optional<Image> PictureCache::Load(std::string_view name) const {
    if (version_.empty() || name.empty()) {
        return std::nullopt;
    }
    std::ifstream in(FileOf(name), std::ios::binary);
    std::array<char, HEADER> header{};
    if (!in.read(header.data(), header.size()) ||
        std::memcmp(header.data(), MAGIC.data(), MAGIC.size()) != 0) {
        return std::nullopt;
    }
    const std::uint32_t w = LittleEndian(header.data() + MAGIC.size());
    const std::uint32_t h = LittleEndian(header.data() + MAGIC.size() + 4);
    // Checked before the image is created, so a damaged header cannot ask for more than 8192 by
    // 8192 pixels, and both sides fit an int.
    if (w == 0 || h == 0 || w > LARGEST_SIDE || h > LARGEST_SIDE) {
        return std::nullopt;
    }
    Image image(static_cast<int>(w), static_cast<int>(h));
    const auto size = static_cast<std::streamsize>(image.rgba.size());
    if (!in.read(reinterpret_cast<char*>(image.rgba.data()), size) || in.peek() != EOF) {
        return std::nullopt;  // cut short, or more than one picture's worth
    }
    return image;
}

void PictureCache::Store(std::string_view name, const Image& image) {
    // The header holds only the sides, and Load works out the length from them, so a buffer of
    // another length would not read back.
    if (version_.empty() || name.empty() || image.Empty() || image.width > LARGEST_SIDE ||
        image.height > LARGEST_SIDE ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return;
    }
    // With several threads storing at once, one prunes and the others wait here until it is done.
    std::call_once(pruned_, [this] { RemoveOtherVersions(); });
    const std::filesystem::path file = FileOf(name);
    AppPaths::Ensure(file.parent_path());
    static std::atomic<unsigned> written{0};
    std::filesystem::path temporary = file;
    // The process id and the counter give each write its own temporary file, so two writers of one
    // name do not mix their bytes. It lies beside the final file because rename cannot cross file
    // systems.
    temporary += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(written++);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        std::array<char, HEADER> header{};
        std::memcpy(header.data(), MAGIC.data(), MAGIC.size());
        PutLittleEndian(header.data() + MAGIC.size(), static_cast<std::uint32_t>(image.width));
        PutLittleEndian(header.data() + MAGIC.size() + 4, static_cast<std::uint32_t>(image.height));
        out.write(header.data(), header.size());
        out.write(reinterpret_cast<const char*>(image.rgba.data()),
                  static_cast<std::streamsize>(image.rgba.size()));
        // Flushing brings out a write error, such as a full disk, while the file still has its
        // temporary name, so a partial picture is removed and not renamed.
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
    }
}

void PictureCache::RemoveOtherVersions() {
    std::error_code error;
    // If the folder cannot be opened, error is set and the loop does not run; a failed removal is
    // passed over and the next entry tried.
    for (std::filesystem::directory_iterator it(pictures_, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() != version_) {
            std::error_code ignored;
            std::filesystem::remove_all(it->path(), ignored);
        }
    }
}

}  // namespace engine
