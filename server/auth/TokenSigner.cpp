/*
 * Signs and checks id tokens of the form "v1.", the claims in base64url, a dot and the MAC of all
 * before that dot. Sign builds the text, and CheckSignature takes it apart in the opposite order,
 * looking at the MAC before it decodes the claims. Verify puts a per-thread cache in front of
 * CheckSignature, so it needs no lock though many threads share one signer.
 */
#include "auth/TokenSigner.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <atomic>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

#include "auth/Base64Url.h"

namespace truco::server {
namespace {

// The prefix is part of the signed message, so it cannot be changed without breaking the MAC.
constexpr std::string_view kPrefix = "v1.";

long long Seconds(TokenSigner::Clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count();
}

}  // namespace

TokenSigner::TokenSigner(std::string key) : key_(std::move(key)) {
    // Numbers start at 1, so a thread's fresh cache, with instance 0, matches no signer.
    static std::atomic<std::uint64_t> instances{0};
    instance_ = ++instances;
    if (key_.size() < 32) {
        throw std::invalid_argument("the signing key must hold at least 32 bytes");
    }
}

std::string TokenSigner::Mac(const std::string& message) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
              &length)) {
        throw std::runtime_error("signing failed");
    }
    return Base64Url::Encode(std::string_view(reinterpret_cast<const char*>(mac.data()), length));
}

std::string TokenSigner::Sign(const std::string& userId, Clock::time_point expiry) const {
    // The expiry is in whole seconds since the epoch, with the fraction cut off.
    const nlohmann::json claims = {{"uid", userId}, {"exp", Seconds(expiry)}};
    const std::string message = std::string(kPrefix) + Base64Url::Encode(claims.dump());
    return message + "." + Mac(message);
}

std::optional<std::string> TokenSigner::Verify(const std::string& token,
                                               Clock::time_point now) const {
    // A device sends the same token with every request for an hour: each thread remembers the
    // tokens whose signature it has checked, and only the expiry is checked again.
    struct Cache {
        std::uint64_t instance = 0;
        std::unordered_map<std::string, Claims> checked;
    };
    constexpr std::size_t kMostRemembered = 8192;
    thread_local Cache cache;
    // A cache holds the tokens of one signer. Without this, a token checked under one key would
    // pass for a signer with another.
    if (cache.instance != instance_) {
        cache.instance = instance_;
        cache.checked.clear();
    }
    auto found = cache.checked.find(token);
    if (found == cache.checked.end()) {
        auto claims = CheckSignature(token);
        // Refused tokens are not remembered, so they take no room from good ones.
        if (!claims) {
            return std::nullopt;
        }
        // A full cache is emptied at once; the tokens still in use come back at the cost of one
        // signature check each.
        if (cache.checked.size() >= kMostRemembered) {
            cache.checked.clear();
        }
        found = cache.checked.emplace(token, std::move(*claims)).first;
    }
    // A token is refused from its expiry second on: with expiry 1000 it passes at 999 and fails at
    // 1000.
    if (found->second.expiry <= Seconds(now)) {
        return std::nullopt;
    }
    return found->second.userId;
}

std::optional<TokenSigner::Claims> TokenSigner::CheckSignature(const std::string& token) const {
    // The base64url alphabet has no dot, so the last one divides message and MAC. In "v1.abc" the
    // last dot is the prefix's own, at 2, below the prefix's size of 3, and the token is refused.
    const auto dot = token.rfind('.');
    if (!token.starts_with(kPrefix) || dot == std::string::npos || dot < kPrefix.size()) {
        return std::nullopt;
    }
    const std::string message = token.substr(0, dot);
    const std::string mac = Mac(message);
    const std::string given = token.substr(dot + 1);
    // The sizes must match first, as CRYPTO_memcmp reads the same length from both; its time does
    // not depend on where they differ.
    if (given.size() != mac.size() || CRYPTO_memcmp(given.data(), mac.data(), mac.size()) != 0) {
        return std::nullopt;
    }
    const auto claimsText = Base64Url::Decode(std::string_view(message).substr(kPrefix.size()));
    if (!claimsText) {
        return std::nullopt;
    }
    const auto claims = nlohmann::json::parse(*claimsText, nullptr, false);
    if (!claims.is_object() || !claims.contains("uid") || !claims["uid"].is_string() ||
        !claims.contains("exp") || !claims["exp"].is_number_integer()) {
        return std::nullopt;
    }
    return Claims{claims["uid"].get<std::string>(), claims["exp"].get<long long>()};
}

}  // namespace truco::server
