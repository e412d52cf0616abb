#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/database/TaskWorker.h"
#include "platform/signin/SignInService.h"

namespace truco {

// A sign-in service held in the process, for the in-process database: each anonymous sign-in
// makes a new user whose id is drawn from the seed, and the tokens it hands out are plain
// labels (the in-process tree asks for none). Outcomes arrive on its own worker thread.
class MemorySignInService final : public SignInService {
  public:
    explicit MemorySignInService(std::uint64_t seed = 1);
    ~MemorySignInService() override;

    std::optional<SignInUser> CurrentUser() const override;
    void SignInAnonymously(Continuation done) override;
    void SignOut() override;
    std::string IdToken(bool forceRefresh) override;

    // Makes the next sign-in fail with the message, as a network failure would.
    void FailNextSignIn(std::string error);
    // Cancels what is pending and stops the worker; later sign-ins are cancelled at once.
    void Close();

  private:
    std::string NewUserId();

    mutable std::mutex _mutex;
    std::uint64_t _state;
    std::optional<SignInUser> _user;
    std::string _token;
    std::uint64_t _refreshes = 0;
    std::optional<std::string> _nextFailure;
    TaskWorker _worker;
};

}  // namespace truco
