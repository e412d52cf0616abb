/*
 * Walks UTF-8 text one character at a time to count or cut it; both methods step by
 * CharacterBytes, so they agree on what one character is.
 */
#include "profile/TextLength.h"

#include <cstddef>

namespace truco {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// Length in bytes of the character that starts at text[at].
std::size_t CharacterBytes(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t expected = 1;
    if ((lead & 0xE0U) == 0xC0U)
        expected = 2;
    else if ((lead & 0xF0U) == 0xE0U)
        expected = 3;
    else if ((lead & 0xF8U) == 0xF0U)
        expected = 4;
    std::size_t length = 1;
    while (length < expected && at + length < text.size() &&
           IsContinuation(static_cast<unsigned char>(text[at + length])))
        ++length;
    // An incomplete sequence counts byte by byte: E2 82 without its third byte makes two
    // characters. The step is at least 1, so the loops end.
    return length == expected ? expected : 1;
}

}  // namespace

int TextLength::Characters(std::string_view text) {
    int count = 0;
    for (std::size_t at = 0; at < text.size(); at += CharacterBytes(text, at))
        ++count;
    return count;
}

std::string_view TextLength::Prefix(std::string_view text, int maxCharacters) {
    std::size_t at = 0;
    for (int count = 0; count < maxCharacters && at < text.size(); ++count)
        at += CharacterBytes(text, at);
    return text.substr(0, at);
}

}  // namespace truco
