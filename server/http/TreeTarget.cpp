/*
 * Turns the raw target of an HTTP request into the node it names plus its query options, and holds
 * the rules a key must meet. Parse cuts off the query and the ".json" ending, then takes the path
 * one segment at a time: decode first, check second, so an escaped character meets the same rules
 * as a plain one. A caller has three outcomes to tell apart: nothing returned, a result with
 * `error` filled in, and a result with `error` left as it was passed. So `error` must be empty
 * before the call.
 */
#include "http/TreeTarget.h"

namespace truco::server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // An escape cut off at the end, such as "%4", gives -1 here instead of a read past the
        // text.
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "%2F" gives 2 * 16 + 15 = 47, the '/'. Each escape makes one byte, so a longer UTF-8
        // character can be judged only once the whole key is decoded.
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

// Keys travel in JSON texts, which hold UTF-8 only.
bool IsUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // The smallest code point that needs this many bytes; anything below it was written longer
        // than necessary.
        unsigned least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        unsigned code = lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3F);
        }
        // The bytes C0 AF decode to 0x2F, a second spelling of '/', and fail because 0x2F is below
        // 0x80. Surrogates and codes past 0x10FFFF are no characters either.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::optional<std::string> TreeTarget::CheckKey(const std::string& key, std::size_t maxKeyBytes) {
    if (key.empty()) {
        return "an empty key";
    }
    if (key.size() > maxKeyBytes) {
        return "a key longer than " + std::to_string(maxKeyBytes) + " bytes";
    }
    if (!IsUtf8(key)) {
        return "a key that is not UTF-8 text";
    }
    // The loop variable is unsigned because, where char is signed, bytes from 0x80 up would be
    // negative and count as control characters.
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7F) {
            return "a key holding a control character";
        }
        switch (c) {
            case '.':
            case '$':
            case '#':
            case '[':
            case ']':
            case '/':
                return std::string("a key holding '") + static_cast<char>(c) + "'";
            default:
                break;
        }
    }
    return std::nullopt;
}

std::optional<TreeTarget> TreeTarget::Parse(std::string_view target, std::size_t maxKeyBytes,
                                            std::string& error) {
    const auto queryAt = target.find('?');
    std::string_view path = target.substr(0, queryAt);
    const std::string_view query =
        queryAt == std::string_view::npos ? std::string_view() : target.substr(queryAt + 1);
    constexpr std::string_view kSuffix = ".json";
    // The two ends cannot overlap, so the path has at least six characters and the subtraction
    // below cannot wrap around.
    if (!path.starts_with('/') || !path.ends_with(kSuffix)) {
        return std::nullopt;
    }
    path = path.substr(1, path.size() - 1 - kSuffix.size());
    TreeTarget parsed;
    if (path.ends_with('/')) {
        path.remove_suffix(1);  // "/Rooms/.json" is the node "Rooms", as "/.json" is the root
    }
    while (!path.empty()) {
        const auto slash = path.find('/');
        const auto raw = path.substr(0, slash);
        auto key = PercentDecoded(raw);
        if (!key) {
            error = "a key with a broken percent escape";
            return parsed;
        }
        if (auto wrong = CheckKey(*key, maxKeyBytes)) {
            error = "the path holds " + *wrong;
            return parsed;
        }
        parsed.path.keys.push_back(std::move(*key));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // The loop would stop here without seeing the empty last key: "/Rooms//.json" is down to
        // "Rooms/" by now. Empty keys further forward fail in CheckKey.
        if (slash != std::string_view::npos && path.empty()) {
            error = "the path holds an empty key";
            return parsed;
        }
    }
    std::string_view remaining = query;
    while (!remaining.empty()) {
        const auto amp = remaining.find('&');
        const auto pair = remaining.substr(0, amp);
        remaining = amp == std::string_view::npos ? std::string_view() : remaining.substr(amp + 1);
        const auto equals = pair.find('=');
        // The name is compared without decoding. Unknown names are ignored, though their values
        // must still decode; of a repeated name the last one counts.
        const auto name = pair.substr(0, equals);
        auto value = PercentDecoded(equals == std::string_view::npos ? std::string_view()
                                                                     : pair.substr(equals + 1));
        if (!value) {
            error = "a query with a broken percent escape";
            return parsed;
        }
        if (name == "shallow") {
            parsed.shallow = *value == "true";
        } else if (name == "childOfEach") {
            if (auto wrong = CheckKey(*value, maxKeyBytes)) {
                error = "childOfEach names " + *wrong;
                return parsed;
            }
            parsed.childOfEach = std::move(*value);
        }
    }
    return parsed;
}

}  // namespace truco::server
