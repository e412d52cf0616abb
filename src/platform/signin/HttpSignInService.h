#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/database/CurlWorker.h"
#include "platform/signin/SignInService.h"

namespace truco {

// Anonymous sign-in on a truco-db server: a sign-up makes the user and hands out an id token
// (good for an hour) and a refresh token; the id token is renewed with the refresh token a
// minute before it runs out, or when the database finds it refused. Sign-ups answer on the
// service's HTTP worker thread.
//
// With a user file, the player stays the same user from one start of the game to the next (his
// profile copy on the server belongs to that user): the user id and the refresh token are kept
// in the file, readable by the player's account only, and the file goes on sign-out. The id
// token itself is never written anywhere.
class HttpSignInService final : public SignInService {
  public:
    using Clock = std::function<double()>;  // seconds, never going back

    struct Options {
        CurlWorker::Options http;
        Clock clock;                     // a steady clock when none is given
        double refreshAhead = 60;        // seconds before expiry that a token counts as expired
        std::filesystem::path userFile;  // empty: the user lasts as long as this object
    };

    explicit HttpSignInService(std::string serverUrl);
    HttpSignInService(std::string serverUrl, Options options);
    ~HttpSignInService() override;

    std::optional<SignInUser> CurrentUser() const override;
    void SignInAnonymously(Continuation done) override;
    void SignOut() override;
    std::string IdToken(bool forceRefresh) override;

    // How many times an id token was renewed so far.
    unsigned Renewals() const;
    // Cancels a sign-in on the way and stops the worker; later sign-ins are cancelled at once.
    void Close();

  private:
    struct Tokens {
        SignInUser user;
        std::string idToken;
        std::string refreshToken;
        double expiresAt = 0;
        unsigned generation = 0;  // moves on with every new id token
    };

    // Takes the tokens of a sign-up or refresh answer and answers the user they are for; none
    // when the answer is not one (or the user it renews has gone meanwhile).
    std::optional<SignInUser> Accept(const std::string& body, const std::string* expectedUserId);
    CurlWorker::Request Post(const std::string& route, const std::string& body) const;
    void LoadUser();
    // Keeps the user and refresh token in the user file (or removes it when signed out).
    void SaveUser(const std::optional<Tokens>& tokens) const;

    std::string _serverUrl;
    Options _options;
    mutable std::mutex _mutex;
    std::optional<Tokens> _tokens;
    unsigned _generation = 0;
    unsigned _renewals = 0;
    std::mutex _refreshing;  // one refresh at a time; the others take its token
    CurlWorker _worker;
};

}  // namespace truco
