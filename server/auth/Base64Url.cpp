/*
 * Converts bytes to URL-safe base64 text and back, and makes random text. Encode packs three bytes
 * into four characters and writes no padding for a shorter end; Decode refuses whatever Encode
 * could not have written.
 */
#include "auth/Base64Url.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace truco::server {
namespace {

// A character's place here is its six-bit value, in both directions.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int Sextet(char c) {
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string Base64Url::Encode(std::string_view bytes) {
    std::string text;
    // Rounds up to the exact length: 1 byte needs (4 + 2) / 3 = 2 characters, 2 bytes need 3, and
    // 3 bytes need 4.
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts matter where char is signed: a byte from 0x80 up would otherwise spread its
        // sign bits over the others.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        text += kAlphabet[v >> 18 & 63];
        text += kAlphabet[v >> 12 & 63];
        text += kAlphabet[v >> 6 & 63];
        text += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // One leftover byte gives two characters, two give three, with zero bits filling the last
        // one. The byte 0xFF becomes 63 and 48, "_w".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        text += kAlphabet[v >> 18 & 63];
        text += kAlphabet[v >> 12 & 63];
        if (rest == 2) {
            text += kAlphabet[v >> 6 & 63];
        }
    }
    return text;
}

std::optional<std::string> Base64Url::Decode(std::string_view text) {
    // One character over a multiple of four holds six bits, too few for a byte.
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int sextet = Sextet(c);
        if (sextet < 0) {
            return std::nullopt;
        }
        // At most 12 bits are still needed at this point, so the mask drops only bits already
        // written out.
        buffer = (buffer << 6 | static_cast<unsigned>(sextet)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(buffer >> bits & 0xFF);
        }
    }
    // Leftover bits must be zero, so every token has exactly one text.
    if ((buffer & ((1u << bits) - 1)) != 0) {
        // "_w" leaves four zero bits and gives 0xFF; "_x" gives the same byte but leaves a 1, so
        // it is refused.
        return std::nullopt;
    }
    return bytes;
}

std::string Base64Url::RandomText(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size())) !=
        1) {
        throw std::runtime_error("the system's random source failed");
    }
    return Encode(raw);
}

}  // namespace truco::server
