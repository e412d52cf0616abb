#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "auth/TokenSigner.h"
#include "store/Store.h"

namespace truco::server {

// Anonymous accounts: a new user id on sign-up, id tokens refreshed with a refresh token, and
// sign-out revoking it. Refresh tokens are kept only as digests in the store's internal space,
// so a copy of the store gives nobody a way in, and every server sharing the store knows them.
class Accounts {
  public:
    struct Session {
        std::string userId;
        std::string idToken;
        std::string refreshToken;
        long long expiresInSeconds = 0;
    };

    Accounts(Store& store, const TokenSigner& signer, std::chrono::seconds idTokenLifetime);

    Session SignUp(TokenSigner::Clock::time_point now);
    std::optional<Session> Refresh(const std::string& refreshToken,
                                   TokenSigner::Clock::time_point now);
    void SignOut(const std::string& refreshToken);

  private:
    static NodePath RefreshNode(const std::string& refreshToken);
    Session Issue(const std::string& userId, const std::string& refreshToken,
                  TokenSigner::Clock::time_point now) const;

    Store& store_;
    const TokenSigner& signer_;
    std::chrono::seconds idTokenLifetime_;
};

}  // namespace truco::server
