/*
 * Creates, renews and ends anonymous sessions. The store holds one node per refresh token, found
 * by the token's digest and naming the user; id tokens are signed on the spot and not stored.
 * SignUp writes that node, Refresh reads it and SignOut takes it away, all through RefreshNode, so
 * the three must agree on the path.
 */
#include "auth/Accounts.h"

#include <openssl/evp.h>

#include <array>

#include "auth/Base64Url.h"

namespace truco::server {
namespace {

// SHA-256 as base64url text: 32 bytes become 43 characters.
std::string Digest(const std::string& text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return Base64Url::Encode(
        std::string_view(reinterpret_cast<const char*>(digest.data()), length));
}

}  // namespace

Accounts::Accounts(Store& store, const TokenSigner& signer, std::chrono::seconds idTokenLifetime)
    : store_(store), signer_(signer), idTokenLifetime_(idTokenLifetime) {}

NodePath Accounts::RefreshNode(const std::string& refreshToken) {
    return NodePath{{"refreshTokens", Digest(refreshToken)}, true};
}

Accounts::Session Accounts::Issue(const std::string& userId, const std::string& refreshToken,
                                  TokenSigner::Clock::time_point now) const {
    return Session{userId, signer_.Sign(userId, now + idTokenLifetime_), refreshToken,
                   idTokenLifetime_.count()};
}

// 21 random bytes make a user id of 28 characters, 32 make a refresh token of 43. The commit comes
// before Issue, so the node is written before the session is handed out.
Accounts::Session Accounts::SignUp(TokenSigner::Clock::time_point now) {
    const std::string userId = Base64Url::RandomText(21);
    const std::string refreshToken = Base64Url::RandomText(32);
    WriteBatch batch;
    batch.writes.push_back({RefreshNode(refreshToken), nlohmann::json{{"uid", userId}}});
    store_.Commit(batch);
    return Issue(userId, refreshToken, now);
}

// Only the id token is new; the caller gets the same refresh token back.
std::optional<Accounts::Session> Accounts::Refresh(const std::string& refreshToken,
                                                   TokenSigner::Clock::time_point now) {
    const auto text = store_.Read(RefreshNode(refreshToken));
    if (!text) {
        return std::nullopt;
    }
    // Parsing without exceptions gives a discarded value for bad text, which is no object and so
    // ends as nullopt.
    const auto account = nlohmann::json::parse(*text, nullptr, false);
    if (!account.is_object() || !account.contains("uid") || !account["uid"].is_string()) {
        return std::nullopt;
    }
    return Issue(account["uid"].get<std::string>(), refreshToken, now);
}

void Accounts::SignOut(const std::string& refreshToken) {
    WriteBatch batch;
    batch.writes.push_back({RefreshNode(refreshToken), std::nullopt});
    store_.Commit(batch);
}

}  // namespace truco::server
