/*
 * Tests the WAV encoder and decoder by a round trip and by patching bytes of an encoded ramp. The
 * patches rely on the usual 44-byte header, with the format chunk ending at byte 36 and the
 * samples starting at byte 44. Changing the header that Encode writes would therefore mean
 * changing the offsets here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sound/WavFile.h"

namespace truco::sound {
namespace {

// Gives 600 samples from -30000 to 29900 in steps of 100, all within 16 bits and each different,
// so a lost or swapped sample shows.
engine::AudioClip Ramp() {
    engine::AudioClip clip;
    clip.sampleRate = 22050;
    for (int i = -300; i < 300; ++i) {
        clip.samples.push_back(static_cast<std::int16_t>(i * 100));
    }
    return clip;
}

// WAV numbers are little-endian, so the lowest byte goes first: 88200 becomes 88 58 01 00 in hex.
// The four bytes must already exist.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

TEST(SoundWavFileTest, WhatIsWrittenReadsBackTheSame) {
    const engine::AudioClip clip = Ramp();
    const std::vector<std::uint8_t> bytes = WavFile::Encode(clip);
    // 600 samples of two bytes after the header make 1244 bytes.
    EXPECT_EQ(bytes.size(), 44 + clip.samples.size() * 2);
    const auto back = WavFile::Decode(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->samples, clip.samples);
}

TEST(SoundWavFileTest, StereoIsMixedDownAndOddChunksAreSkipped) {
    std::vector<std::uint8_t> bytes = WavFile::Encode(Ramp());
    // Turn the header into stereo: channels 2, block align 4, byte rate doubled.
    bytes[22] = 2;
    bytes[32] = 4;
    Put32(bytes, 28, 22050 * 4);
    // An odd-sized chunk before the data must be skipped with its pad byte.
    const std::vector<std::uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    bytes.insert(bytes.begin() + 36, extra.begin(), extra.end());
    const auto back = WavFile::Decode(bytes);
    ASSERT_TRUE(back.has_value());
    // The same 600 samples read as two channels make 300 frames.
    ASSERT_EQ(back->samples.size(), 300u);
    // Frames pair neighbouring samples: (-30000 + -29900) / 2.
    EXPECT_EQ(back->samples[0], -29950);
}

TEST(SoundWavFileTest, DamagedOrUnsupportedFilesAreRefused) {
    const std::vector<std::uint8_t> good = WavFile::Encode(Ramp());
    std::vector<std::uint8_t> eightBit = good;
    // Each copy spoils one field: the bits per sample at 34, the format tag at 20, where 1 is
    // plain PCM, and the WAVE mark at 8. The 30-byte file ends inside the format chunk.
    eightBit[34] = 8;
    std::vector<std::uint8_t> compressed = good;
    compressed[20] = 3;
    std::vector<std::uint8_t> notWave = good;
    notWave[8] = 'X';
    const std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 30);
    for (const auto& bytes :
         {eightBit, compressed, notWave, headerOnly, std::vector<std::uint8_t>{}}) {
        EXPECT_FALSE(WavFile::Decode(bytes).has_value());
    }
    // A data chunk that claims more than the file holds gives what is there.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 44 + 100);
    const auto partial = WavFile::Decode(truncated);
    ASSERT_TRUE(partial.has_value());
    // 100 bytes remain after the header, which is 50 mono samples.
    EXPECT_EQ(partial->samples.size(), 50u);
}

}  // namespace
}  // namespace truco::sound
