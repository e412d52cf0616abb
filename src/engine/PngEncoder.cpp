/*
 * Builds a PNG in memory from RGBA pixels and hands the bytes to AtomicFile for writing. Encode
 * puts a filter byte before each row, compresses all rows as one zlib stream and wraps the parts
 * with PutChunk. Inconsistent input or failed compression throws before Write reaches the file.
 */
#include "engine/PngEncoder.h"

#include <stdexcept>
#include <string>

#include <zlib.h>

#include "engine/AtomicFile.h"

namespace engine {

namespace {

// Highest byte first, as PNG wants it: 640 (0x280) goes out as 00 00 02 80.
void PutUint32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
    PutUint32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the chunk's type and data but
    // not its length.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    PutUint32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> PngEncoder::Encode(const Image& image, bool withAlpha) {
    if (image.Empty() ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        throw std::invalid_argument("cannot encode an empty or inconsistent picture as PNG");
    }
    const int channels = withAlpha ? 4 : 3;
    const auto rowBytes = static_cast<std::size_t>(image.width) * channels;
    std::vector<std::uint8_t> raw;
    // One extra byte per row for the filter: a 100-pixel RGB row takes 301 bytes.
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            // For RGB this copies three of the pixel's four bytes, so alpha is dropped without
            // blending the colours.
            raw.insert(raw.end(), p, p + channels);
        }
    }
    // compressBound gives the worst case, so the buffer cannot be too small. compress2 reads
    // packedSize as the room it has and sets it to the bytes it wrote, hence the resize below.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
        Z_OK) {
        throw std::runtime_error("PNG compression failed");
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutUint32(header, static_cast<std::uint32_t>(image.width));
    PutUint32(header, static_cast<std::uint32_t>(image.height));
    header.push_back(8);                     // bits per channel
    header.push_back(withAlpha ? 6 : 2);     // RGBA or RGB
    header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filters, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    // The end chunk has no data but still gets its zero length and its checksum.
    PutChunk(png, "IEND", {});
    return png;
}

void PngEncoder::Write(const std::filesystem::path& file, const Image& image, bool withAlpha) {
    std::vector<std::uint8_t> png = Encode(image, withAlpha);
    AtomicFile::Write(file, std::string(png.begin(), png.end()));
}

}  // namespace engine
