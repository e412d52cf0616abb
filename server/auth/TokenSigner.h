#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace truco::server {

// Id tokens: the user id and the expiry, signed with HMAC-SHA256 under the server's key, so any
// server holding the same key checks a token alone.
class TokenSigner {
  public:
    using Clock = std::chrono::system_clock;

    explicit TokenSigner(std::string key);

    std::string Sign(const std::string& userId, Clock::time_point expiry) const;
    // The user id of a token with a good signature that has not expired at `now`.
    std::optional<std::string> Verify(const std::string& token, Clock::time_point now) const;

  private:
    struct Claims {
        std::string userId;
        long long expiry = 0;
    };
    std::string Mac(const std::string& message) const;
    std::optional<Claims> CheckSignature(const std::string& token) const;

    std::string key_;
    // Tells apart the signers of one process in the threads' caches of checked tokens.
    std::uint64_t instance_;
};

}  // namespace truco::server
