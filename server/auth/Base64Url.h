#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace truco::server {

// The URL-safe base64 alphabet without padding, as tokens carry it.
class Base64Url {
  public:
    static std::string Encode(std::string_view bytes);
    static std::optional<std::string> Decode(std::string_view text);
    // Bytes from the system's cryptographic random source, encoded.
    static std::string RandomText(std::size_t bytes);
};

}  // namespace truco::server
