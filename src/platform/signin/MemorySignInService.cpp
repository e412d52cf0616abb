/*
 * Signs in made-up users without a server: the outcome is settled under _mutex inside the call,
 * then handed to done through a TaskWorker. CurrentUser can therefore show the new user before
 * done has run. Ids come from a seeded generator, so the same seed and the same sequence of
 * sign-ins give the same ids.
 */
#include "platform/signin/MemorySignInService.h"

#include <utility>

namespace truco {

namespace {

// splitmix64: a small generator whose sequence is the same on every platform.
std::uint64_t NextRandom(std::uint64_t& state) {
    // The sums and products are meant to wrap at 64 bits, which unsigned arithmetic guarantees.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

MemorySignInService::MemorySignInService(std::uint64_t seed) : _state(seed) {}

MemorySignInService::~MemorySignInService() {
    Close();
}

std::string MemorySignInService::NewUserId() {
    // Twenty characters from the letters and digits, as hosted anonymous ids look.
    static constexpr char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string id;
    // sizeof counts the closing null, so one less leaves 62 characters, indexes 0 to 61. The
    // caller holds _mutex, as each draw moves _state on.
    for (int i = 0; i < 20; ++i)
        id += ALPHABET[NextRandom(_state) % (sizeof(ALPHABET) - 1)];
    return id;
}

std::optional<SignInUser> MemorySignInService::CurrentUser() const {
    std::lock_guard lock(_mutex);
    return _user;
}

void MemorySignInService::SignInAnonymously(Continuation done) {
    // Checked before anything changes, so a closed service keeps its user and any failure still
    // waiting.
    if (_worker.IsClosed()) {
        if (done)
            done(SignInOutcome{SignInOutcomeKind::Cancelled, {}, "the sign-in was closed"});
        return;
    }
    SignInOutcome outcome;
    {
        std::lock_guard lock(_mutex);
        if (_nextFailure) {
            outcome.Kind = SignInOutcomeKind::Faulted;
            // One sign-in uses the failure up; a user signed in earlier stays signed in.
            outcome.Error = std::move(*_nextFailure);
            _nextFailure.reset();
        } else {
            _user = SignInUser{NewUserId(), true};
            // The count starts over with each user: the first token ends in ":0", and the first
            // forced refresh makes it ":1".
            _refreshes = 0;
            _token = "memory:" + _user->UserId + ":0";
            outcome.Kind = SignInOutcomeKind::Completed;
            outcome.User = *_user;
        }
    }
    auto task = [done, outcome](bool cancelled) {
        if (!done)
            return;
        if (!cancelled)
            return done(outcome);
        done(SignInOutcome{SignInOutcomeKind::Cancelled, {}, "the sign-in was closed"});
    };
    // Close may have come since the check at the top; the refused task is then answered on this
    // thread. The lambda took a copy of done, so it is still usable here.
    if (!_worker.Post(task) && done)
        done(SignInOutcome{SignInOutcomeKind::Cancelled, {}, "the sign-in was closed"});
}

void MemorySignInService::SignOut() {
    std::lock_guard lock(_mutex);
    _user.reset();
    _token.clear();
}

std::string MemorySignInService::IdToken(bool forceRefresh) {
    std::lock_guard lock(_mutex);
    if (!_user)
        return {};
    if (forceRefresh)
        _token = "memory:" + _user->UserId + ":" + std::to_string(++_refreshes);
    return _token;
}

void MemorySignInService::FailNextSignIn(std::string error) {
    std::lock_guard lock(_mutex);
    // A second call before the next sign-in replaces the error; failures do not queue up.
    _nextFailure = std::move(error);
}

void MemorySignInService::Close() {
    _worker.Close();
}

}  // namespace truco
