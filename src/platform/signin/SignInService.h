#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/signin/SignInUser.h"

namespace truco {

enum class SignInOutcomeKind { Completed, Faulted, Cancelled };

struct SignInOutcome {
    SignInOutcomeKind Kind = SignInOutcomeKind::Faulted;
    SignInUser User;
    std::string Error;
};

// The anonymous sign-in service of the database's host. SignInAnonymously answers later, on a
// worker thread, exactly once. The HTTP database client asks this service for the id token it
// attaches to every request (and for a fresh one after a refusal).
class SignInService {
  public:
    using Continuation = std::function<void(const SignInOutcome& outcome)>;

    virtual ~SignInService() = default;

    // The user signed in now, if any; safe to call from any thread.
    virtual std::optional<SignInUser> CurrentUser() const = 0;
    virtual void SignInAnonymously(Continuation done) = 0;
    // Forgets the user at once and revokes the refresh token on the server in the background.
    virtual void SignOut() = 0;
    // The current id token ("" when signed out); refreshes it first when it is about to expire
    // or when forceRefresh is set. Blocks the calling worker thread; never call it on the main one.
    virtual std::string IdToken(bool forceRefresh) = 0;
};

}  // namespace truco
