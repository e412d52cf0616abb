/*
 * Converts clips to and from WAV bytes in memory, and saves them to disk. Encode writes a fixed
 * 44-byte header followed by mono samples, while Decode walks the chunks of whatever it is given
 * until it meets the sample data. Numbers are put together byte by byte in little-endian order, so
 * the result does not depend on the machine.
 */
#include "sound/WavFile.h"

#include <cstring>
#include <fstream>
#include <string_view>

namespace truco::sound {
namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

// The caller makes sure four bytes exist at this position. The casts come before the shifts
// because a top byte of 128 or more would not fit a signed int.
std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// False when fewer than four bytes remain; the tag itself must have four characters.
bool TagAt(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag.data(), 4) == 0;
}

}  // namespace

std::vector<std::uint8_t> WavFile::Encode(const engine::AudioClip& clip) {
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
    // header. With 100 samples the data is 200 bytes, this field 236 and the file 244.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : clip.samples) {
        Put16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

bool WavFile::Write(const engine::AudioClip& clip, const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = Encode(clip);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened leaves the stream failed, so this also reports that case.
    return static_cast<bool>(out);
}

std::optional<engine::AudioClip> WavFile::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    int channels = 0, bits = 0, format = 0;
    std::uint32_t rate = 0;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Get32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Writers that stream to a pipe leave the size open; take what is there.
        const std::size_t available = bytes.size() - body;
        // A size larger than the rest of the input is cut to it, so the reads below stay within
        // the bytes.
        const std::size_t length = std::min<std::size_t>(size, available);
        if (TagAt(bytes, at, "fmt ") && length >= 16) {
            format = Get16(bytes, body);
            channels = Get16(bytes, body + 2);
            rate = Get32(bytes, body + 4);
            bits = Get16(bytes, body + 14);
        } else if (TagAt(bytes, at, "data")) {
            // The format fields start at 0, so a data chunk that comes before its format chunk is
            // refused here as well.
            if (format != 1 || bits != 16 || channels < 1 || channels > 2 || rate == 0 ||
                rate > 192000) {
                return std::nullopt;
            }
            engine::AudioClip clip;
            clip.sampleRate = static_cast<int>(rate);
            const std::size_t frame = static_cast<std::size_t>(channels) * 2;
            // An incomplete frame at the end is dropped.
            for (std::size_t i = body; i + frame <= body + length; i += frame) {
                int sum = 0;
                for (int ch = 0; ch < channels; ++ch) {
                    // The cast restores the sign before summing; the average of 100 and 201 is
                    // 150, rounded toward zero.
                    sum += static_cast<std::int16_t>(
                        Get16(bytes, i + static_cast<std::size_t>(ch) * 2));
                }
                clip.samples.push_back(static_cast<std::int16_t>(sum / channels));
            }
            return clip;
        }
        // Chunks are padded to an even length: a body of 5 bytes moves on by 6, or the next tag
        // would be read one byte early.
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

}  // namespace truco::sound
