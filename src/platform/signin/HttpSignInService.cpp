/*
 * Holds one user's tokens under _mutex and trades with the server for new ones. Sign-ups and
 * sign-outs are queued on _worker, while IdToken refreshes on the calling thread and may block for
 * a whole request. Sign-up and refresh answers both go through Accept, which replaces the tokens
 * and saves the user. Each replacement or removal raises _generation, which tells IdToken whether
 * the tokens changed while it waited. _refreshing is taken before _mutex, and _mutex is not held
 * during a request.
 */
#include "platform/signin/HttpSignInService.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace truco {

namespace {

constexpr long HTTP_OK = 200;

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string WithoutTrailingSlash(std::string url) {
    // Routes begin with a slash, so one left at the end of the server URL would be doubled.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

std::string FailureOf(const CurlWorker::Response& response) {
    if (!response.transportError.empty())
        return response.transportError;
    std::string error = "the server answered " + std::to_string(response.status);
    // The false turns parse exceptions off: a body that is not JSON gives a value that is no
    // object, and only the status is reported. A 403 whose error text is "disabled" gives "the
    // server answered 403: disabled".
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        error += ": " + body["error"].get<std::string>();
    return error;
}

void Deliver(const SignInService::Continuation& done, const SignInOutcome& outcome) {
    try {
        if (done)
            done(outcome);
    } catch (...) {
        // A continuation that gives up by throwing has nobody to report to.
    }
}

SignInOutcome Cancelled() {
    return SignInOutcome{SignInOutcomeKind::Cancelled, {}, "the sign-in was closed"};
}

}  // namespace

HttpSignInService::HttpSignInService(std::string serverUrl)
    : HttpSignInService(std::move(serverUrl), Options{}) {}

HttpSignInService::HttpSignInService(std::string serverUrl, Options options)
    : _serverUrl(WithoutTrailingSlash(std::move(serverUrl))),
      _options(std::move(options)),
      _worker(_options.http) {
    // Set before LoadUser and before callers can reach the object, as Accept and IdToken call the
    // clock unchecked.
    if (!_options.clock)
        _options.clock = SteadySeconds;
    LoadUser();
}

void HttpSignInService::LoadUser() {
    if (_options.userFile.empty())
        return;
    std::ifstream in(_options.userFile, std::ios::binary);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    const auto saved = nlohmann::json::parse(text.str(), nullptr, false);
    // A damaged or incomplete file is passed over, and the service starts with nobody signed in.
    if (!saved.is_object() || !saved.contains("localId") || !saved["localId"].is_string() ||
        !saved.contains("refreshToken") || !saved["refreshToken"].is_string())
        return;
    Tokens tokens;
    tokens.user = SignInUser{saved["localId"].get<std::string>(), true};
    tokens.refreshToken = saved["refreshToken"].get<std::string>();
    if (tokens.user.UserId.empty() || tokens.refreshToken.empty())
        return;
    // No id token yet: the first one asked for is fetched with the refresh token.
    std::lock_guard lock(_mutex);
    // expiresAt stays 0, and a clock at 0 or above is never below 0 - 60, so the first IdToken
    // call goes to the server.
    tokens.generation = ++_generation;
    _tokens = std::move(tokens);
}

// Callers hold _mutex, which keeps two saves from writing the same temporary file at once. File
// errors are not reported: the tokens in memory stay valid, and the file may keep its earlier
// content.
void HttpSignInService::SaveUser(const std::optional<Tokens>& tokens) const {
    if (_options.userFile.empty())
        return;
    std::error_code ignored;
    if (!tokens) {
        std::filesystem::remove(_options.userFile, ignored);
        return;
    }
    const std::string text = nlohmann::json{
        {"localId", tokens->user.UserId},
        {"refreshToken",
         tokens->refreshToken}}.dump();
    // Written whole beside the file and renamed over it, so a crash leaves the old one or the
    // new one; readable by the owner only, since the refresh token signs the player in.
    const std::filesystem::path temporary = _options.userFile.string() + ".tmp";
    // The mode given to open counts only for a newly created file, so fchmod sets it again for a
    // temporary left by an earlier run.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, 0600);
    // A short write counts as a failure too, so a cut-off text never replaces the old file.
    bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The data is flushed before the rename, so that after a crash the final name does not stand
    // for content that never reached the disk.
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!written) {
        std::filesystem::remove(temporary, ignored);
        return;
    }
    std::filesystem::rename(temporary, _options.userFile, ignored);
}

HttpSignInService::~HttpSignInService() {
    // The sign-up callback uses this object, so the worker is closed while the mutex and tokens
    // still exist.
    Close();
}

CurlWorker::Request HttpSignInService::Post(const std::string& route,
                                            const std::string& body) const {
    CurlWorker::Request request;
    request.method = "POST";
    request.url = _serverUrl + route;
    request.body = body;
    return request;
}

// A null expectedUserId marks a sign-up, which replaces whoever is signed in; a refresh passes the
// user it was started for.
std::optional<SignInUser> HttpSignInService::Accept(const std::string& body,
                                                    const std::string* expectedUserId) {
    const auto answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object())
        return std::nullopt;
    const auto text = [&](const char* field) -> std::string {
        return answer.contains(field) && answer[field].is_string()
                   ? answer[field].get<std::string>()
                   : std::string();
    };
    Tokens tokens;
    tokens.user.UserId = text("localId");
    tokens.user.IsAnonymous = true;
    tokens.idToken = text("idToken");
    tokens.refreshToken = text("refreshToken");
    // In seconds, and kept when expiresIn is missing or not a JSON number. With the clock at 1000
    // the token then expires at 4600, and with refreshAhead at 60 IdToken renews it from 4540 on.
    double lifetime = 3600;
    if (answer.contains("expiresIn") && answer["expiresIn"].is_number())
        lifetime = answer["expiresIn"].get<double>();
    // A missing refresh token is no reason to refuse the answer: a refresh keeps the one it has.
    if (tokens.user.UserId.empty() || tokens.idToken.empty())
        return std::nullopt;
    tokens.expiresAt = _options.clock() + lifetime;

    std::lock_guard lock(_mutex);
    if (expectedUserId != nullptr) {
        // A refresh answers for the user signed in when it started; one who signed out or was
        // replaced meanwhile keeps what he has now.
        if (!_tokens || _tokens->user.UserId != *expectedUserId)
            return std::nullopt;
        if (tokens.refreshToken.empty())
            tokens.refreshToken = _tokens->refreshToken;
        ++_renewals;
    }
    tokens.generation = ++_generation;
    _tokens = std::move(tokens);
    SaveUser(_tokens);
    return _tokens->user;
}

std::optional<SignInUser> HttpSignInService::CurrentUser() const {
    std::lock_guard lock(_mutex);
    if (!_tokens)
        return std::nullopt;
    return _tokens->user;
}

void HttpSignInService::SignInAnonymously(Continuation done) {
    auto request = Post("/auth/v1/signUp", "{}");
    auto answered = [this, done](const CurlWorker::Response& response) {
        if (response.cancelled)
            return Deliver(done, Cancelled());
        // A transport error outweighs a status of 200, since the body may then be incomplete.
        if (response.status != HTTP_OK || !response.transportError.empty())
            return Deliver(done,
                           SignInOutcome{SignInOutcomeKind::Faulted, {}, FailureOf(response)});
        const auto user = Accept(response.body, nullptr);
        if (!user)
            return Deliver(done, SignInOutcome{SignInOutcomeKind::Faulted,
                                               {},
                                               "the server's sign-up answer is not one"});
        Deliver(done, SignInOutcome{SignInOutcomeKind::Completed, *user, {}});
    };
    // A refused request is answered right here, so done can run on the calling thread before this
    // method returns.
    if (!_worker.Submit([request] { return request; }, answered))
        Deliver(done, Cancelled());
}

void HttpSignInService::SignOut() {
    std::string refreshToken;
    {
        std::lock_guard lock(_mutex);
        if (!_tokens)
            return;
        // Copied before the reset, because the request is built after the lock is released. The
        // player is signed out locally whatever becomes of that request.
        refreshToken = _tokens->refreshToken;
        _tokens.reset();
        ++_generation;
        SaveUser(_tokens);
    }
    if (refreshToken.empty())
        return;
    // The server forgets the refresh token in the background; nobody waits for it.
    auto request = Post("/auth/v1/signOut", nlohmann::json{{"refreshToken", refreshToken}}.dump());
    _worker.Submit([request] { return request; }, nullptr);
}

std::string HttpSignInService::IdToken(bool forceRefresh) {
    unsigned seen = 0;
    {
        std::lock_guard lock(_mutex);
        if (!_tokens)
            return {};
        if (!forceRefresh && _options.clock() < _tokens->expiresAt - _options.refreshAhead)
            return _tokens->idToken;
        // Remembers which token this caller found wanting. If two threads both see generation 4,
        // the first refreshes and makes it 5; the second then finds 5 and returns the new token
        // without a request, even with forceRefresh set.
        seen = _tokens->generation;
    }
    std::lock_guard refreshing(_refreshing);
    std::string userId;
    std::string refreshToken;
    {
        std::lock_guard lock(_mutex);
        if (!_tokens)
            return {};
        // Another thread renewed it while this one waited: its token is as fresh.
        if (_tokens->generation != seen)
            return _tokens->idToken;
        // Copied out so that the request runs without _mutex, and CurrentUser or SignOut need not
        // wait for the network.
        userId = _tokens->user.UserId;
        refreshToken = _tokens->refreshToken;
    }
    const auto response = CurlWorker::Perform(
        Post("/auth/v1/token", nlohmann::json{{"refreshToken", refreshToken}}.dump()),
        _options.http);
    // Accept has released _mutex by the time the token is read, so a sign-out may slip in between;
    // the caller then gets an empty string.
    if (response.status == HTTP_OK && Accept(response.body, &userId)) {
        std::lock_guard lock(_mutex);
        return _tokens ? _tokens->idToken : std::string();
    }
    std::lock_guard lock(_mutex);
    // Also reached when Accept turned the answer down because the user changed. The new user's
    // token is not handed to a caller who asked for the old one.
    if (!_tokens || _tokens->user.UserId != userId)
        return {};
    // A 401 ends the sign-in, while 429 (too many requests), a 503 or an unusable 200 falls
    // through to the old token. For a user just loaded from the file that token is still empty.
    if (response.transportError.empty() && response.status >= 400 && response.status < 500 &&
        response.status != 429) {
        // The server no longer knows the refresh token (revoked, or the user is gone): the
        // player is signed out.
        _tokens.reset();
        ++_generation;
        SaveUser(_tokens);
        return {};
    }
    // No answer or a passing failure: the old token may still be good.
    return _tokens->idToken;
}

unsigned HttpSignInService::Renewals() const {
    std::lock_guard lock(_mutex);
    return _renewals;
}

void HttpSignInService::Close() {
    // IdToken does not go through the worker, so it can still refresh after this.
    _worker.Close();
}

}  // namespace truco
