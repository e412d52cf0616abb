/*
 * Turns database calls into HTTP requests and maps the responses back to a DbOutcome. A call
 * parses its path, checks its key or value and hands a Call to Send; a std::invalid_argument on
 * the way goes to Refuse, which answers through the same worker. Send queues two closures on
 * _worker: one builds the request with its token, the other retries, falls back or delivers the
 * outcome. The second holds this, so Close has to run before the members go away. Whether the
 * server's boards are asked for is remembered in _boardsOffered, shared by callers and the worker.
 */
#include "platform/database/HttpRealtimeDatabase.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "platform/signin/SignInService.h"

namespace truco {

namespace {

constexpr long HTTP_OK = 200;
constexpr long HTTP_UNAUTHORIZED = 401;
constexpr long HTTP_NOT_FOUND = 404;
constexpr long HTTP_PRECONDITION_FAILED = 412;

// Escapes byte by byte and keeps only letters, digits, "-", "_" and "~". A slash inside a key
// becomes %2F and so adds no path segment, and a dot is escaped too: "a b.c" gives "a%20b%2Ec".
std::string PercentEncoded(const std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // The cast keeps bytes from 0x80 up positive: 0xC3 splits into 0x0C and 0x03 and gives
        // "%C3", where a negative char would index outside HEX.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '~';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += HEX[byte >> 4];
            encoded += HEX[byte & 0x0f];
        }
    }
    return encoded;
}

// What the server said was wrong, from its {"error": "..."} body when it sent one.
std::string ServerError(const CurlWorker::Response& response) {
    std::string error = "the server answered " + std::to_string(response.status);
    // Parsing with exceptions off gives a discarded value for a body that is not JSON. That is no
    // object, so the message is then the status alone.
    const auto body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        error += ": " + body["error"].get<std::string>();
    return error;
}

// Cancellation and transport errors are looked at before the status, which means something only
// when an answer arrived. A 412 carries the current node and its version, so the caller can redo
// its change from there; any other status but 200 is a fault.
DbOutcome OutcomeOf(const CurlWorker::Response& response, const std::string& key) {
    if (response.cancelled)
        return DbOutcome{DbOutcomeKind::Cancelled, {}, "the database was closed"};
    if (!response.transportError.empty())
        return DbOutcome{DbOutcomeKind::Faulted, {}, response.transportError};
    // An answer without an ETag gets "0", the version of a node that does not exist.
    const std::string version = response.etag.empty() ? "0" : response.etag;
    if (response.status == HTTP_OK)
        return DbOutcome{DbOutcomeKind::Completed, DbSnapshot(key, response.body, version), {}};
    if (response.status == HTTP_PRECONDITION_FAILED)
        return DbOutcome{DbOutcomeKind::Conflict, DbSnapshot(key, response.body, version),
                         "the node was changed meanwhile"};
    return DbOutcome{DbOutcomeKind::Faulted, {}, ServerError(response)};
}

// Answers end here, whether on the worker or inside a call made after Close, so an empty
// continuation is accepted and a throwing one disturbs neither thread.
void Deliver(const RealtimeDatabase::Continuation& done, const DbOutcome& outcome) {
    try {
        if (done)
            done(outcome);
    } catch (...) {
        // A continuation that gives up by throwing has nobody to report to.
    }
}

std::string WithoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

}  // namespace

HttpRealtimeDatabase::HttpRealtimeDatabase(std::string serverUrl,
                                           std::shared_ptr<SignInService> signIn,
                                           CurlWorker::Options options)
    : _serverUrl(WithoutTrailingSlash(std::move(serverUrl))),
      _signIn(std::move(signIn)),
      _worker(options) {}

HttpRealtimeDatabase::~HttpRealtimeDatabase() {
    Close();
}

std::string HttpRealtimeDatabase::NodeUrl(const std::string& serverUrl, const DbPath& path,
                                          const std::string& query) {
    std::string url = serverUrl;
    for (const auto& key : path.Keys())
        url += "/" + PercentEncoded(key);
    // The suffix is added in its root form first. For keys a and b that makes "/a/b/.json", and
    // erasing the character six from the end, the slash, leaves "/a/b.json".
    url += "/.json";
    if (!path.IsRoot())
        url.erase(url.size() - 6, 1);  // "/a/b.json", and "/.json" for the root
    if (!query.empty())
        url += "?" + query;
    return url;
}

// The request is built only when prepare runs, so the token is asked for at that moment and not
// when the call is queued. The call and done are copied into the closures, because a retry needs
// them again.
void HttpRealtimeDatabase::Send(Call call, Continuation done, bool refreshed,
                                std::function<void()> notFound) {
    auto signIn = _signIn;
    auto prepare = [call, signIn, refreshed] {
        CurlWorker::Request request;
        request.method = call.method;
        request.url = call.url;
        request.body = call.body;
        // With refreshed set, the sign-in service is asked for a new token. Without a service, or
        // with an empty token, the request goes out with no Authorization header.
        const std::string token = signIn ? signIn->IdToken(refreshed) : std::string();
        if (!token.empty())
            request.headers.push_back("Authorization: Bearer " + token);
        // HTTP writes entity tags in quotes, while versions are kept here without them: version 1a
        // is sent as "1a" with the quotes.
        if (call.ifMatch)
            request.headers.push_back("If-Match: \"" + *call.ifMatch + "\"");
        return request;
    };
    auto answered = [this, call, done, refreshed, notFound](const CurlWorker::Response& response) {
        // An id token expires or is revoked; one fresh token is worth one more try.
        if (response.status == HTTP_UNAUTHORIZED && !refreshed && _signIn) {
            // Passing true for refreshed ends the retries: a second 401 skips this branch and
            // reaches OutcomeOf as a fault. notFound goes along, so the resent request can still
            // fall back on a 404.
            Send(call, done, true, notFound);
            return;
        }
        // The fallback takes over the duty to answer, so done must not be called here as well.
        // Without a notFound, a 404 becomes a fault like other refusals.
        if (response.status == HTTP_NOT_FOUND && notFound && !response.cancelled &&
            response.transportError.empty()) {
            notFound();
            return;
        }
        Deliver(done, OutcomeOf(response, call.key));
    };
    // Submit refuses once the worker is closed. Neither closure will run then, so the continuation
    // is answered here, inside the call.
    if (!_worker.Submit(prepare, answered))
        Deliver(done, DbOutcome{DbOutcomeKind::Cancelled, {}, "the database was closed"});
}

void HttpRealtimeDatabase::Refuse(std::string error, Continuation done) {
    // The same worker answers it, so that even a refusal never runs inside the call.
    auto refusal = [error = std::move(error), done](const CurlWorker::Response& response) {
        if (response.cancelled)
            Deliver(done, DbOutcome{DbOutcomeKind::Cancelled, {}, "the database was closed"});
        else
            Deliver(done, DbOutcome{DbOutcomeKind::Faulted, {}, error});
    };
    // Throwing while the request is being prepared keeps anything from being sent; the response
    // closure above then ignores the response's own error and reports the one given to Refuse.
    auto nothing = []() -> CurlWorker::Request {
        throw std::invalid_argument("refused before sending");
    };
    if (!_worker.Submit(nothing, refusal))
        Deliver(done, DbOutcome{DbOutcomeKind::Cancelled, {}, "the database was closed"});
}

void HttpRealtimeDatabase::GetValue(const std::string& path, Continuation done) {
    try {
        const DbPath node(path);
        Send(Call{"GET", node.LastKey(), NodeUrl(_serverUrl, node, ""), "", std::nullopt},
             std::move(done));
    } catch (const std::invalid_argument& bad) {
        Refuse(bad.what(), std::move(done));
    }
}

void HttpRealtimeDatabase::GetChildOfEach(const std::string& path, const std::string& childKey,
                                          Continuation done) {
    try {
        const DbPath node(path);
        // The child key is not part of the path, so DbPath has not checked it and it needs a check
        // of its own before it goes into the query.
        if (auto problem = DbPath::KeyProblem(childKey))
            throw std::invalid_argument(*problem);
        const std::string query = "childOfEach=" + PercentEncoded(childKey);
        Send(Call{"GET", node.LastKey(), NodeUrl(_serverUrl, node, query), "", std::nullopt},
             std::move(done));
    } catch (const std::invalid_argument& bad) {
        Refuse(bad.what(), std::move(done));
    }
}

// The common end of the unconditional and conditional writes. The value is checked against the
// node's path before sending, so a bad one costs no request. Without ifMatch the PUT replaces
// whatever is there.
void HttpRealtimeDatabase::Write(const std::string& path, const nlohmann::json& value,
                                 std::optional<std::string> ifMatch, Continuation done) {
    try {
        const DbPath node(path);
        if (auto problem = node.ValueProblem(value))
            throw std::invalid_argument(*problem);
        Send(Call{"PUT", node.LastKey(), NodeUrl(_serverUrl, node, ""), value.dump(),
                  std::move(ifMatch)},
             std::move(done));
    } catch (const std::invalid_argument& bad) {
        Refuse(bad.what(), std::move(done));
    }
}

void HttpRealtimeDatabase::WriteRaw(const std::string& path, const std::string& json,
                                    std::optional<std::string> ifMatch, Continuation done) {
    const auto value = nlohmann::json::parse(json, nullptr, false);
    // A discarded value marks a parse failure, which differs from the valid text "null": that one
    // passes on and removes the node.
    if (value.is_discarded()) {
        Refuse("the value is not JSON", std::move(done));
        return;
    }
    Write(path, value, std::move(ifMatch), std::move(done));
}

void HttpRealtimeDatabase::SetRawJsonValue(const std::string& path, const std::string& json,
                                           Continuation done) {
    WriteRaw(path, json, std::nullopt, std::move(done));
}

void HttpRealtimeDatabase::SetValue(const std::string& path, const std::string& value,
                                    Continuation done) {
    Write(path, nlohmann::json(value), std::nullopt, std::move(done));
}

void HttpRealtimeDatabase::SetValue(const std::string& path, const std::vector<std::string>& values,
                                    Continuation done) {
    Write(path, nlohmann::json(values), std::nullopt, std::move(done));
}

void HttpRealtimeDatabase::RemoveValue(const std::string& path, Continuation done) {
    try {
        const DbPath node(path);
        Send(Call{"DELETE", node.LastKey(), NodeUrl(_serverUrl, node, ""), "", std::nullopt},
             std::move(done));
    } catch (const std::invalid_argument& bad) {
        Refuse(bad.what(), std::move(done));
    }
}

void HttpRealtimeDatabase::SetRawJsonValueIf(const std::string& path, const std::string& json,
                                             const std::string& expectedVersion,
                                             Continuation done) {
    WriteRaw(path, json, expectedVersion, std::move(done));
}

// Tries the server's boards first and otherwise lets the base class build them from the whole
// node. The orders are not part of the request; they are used to judge the answer and to build the
// boards in the fallback.
void HttpRealtimeDatabase::GetBoards(const std::string& path, std::vector<DbBoardOrder> orders,
                                     Continuation done) {
    if (!_boardsOffered) {
        RealtimeDatabase::GetBoards(path, std::move(orders), std::move(done));
        return;
    }
    try {
        const DbPath node(path);
        std::string url = _serverUrl + "/leaderboards/v1";
        for (const auto& key : node.Keys())
            url += "/" + PercentEncoded(key);
        // A server without the boards, or with boards of other orders, is read whole instead.
        auto readWhole = [this, path, orders, done] {
            // This runs on the worker thread while other threads may be calling GetBoards, hence
            // the atomic flag. Calls already queued may still meet their own 404 and fall back in
            // the same way.
            _boardsOffered = false;
            RealtimeDatabase::GetBoards(path, orders, done);
        };
        auto answered = [this, path, orders, done](const DbOutcome& outcome) {
            // Only a completed answer is parsed; faults and cancellations go straight to done.
            // Boards that do not fit the orders lead to a full read for this call alone:
            // _boardsOffered stays true, since another call may ask for orders the server does
            // keep.
            if (outcome.IsCompleted() &&
                !DbBoards::Parse(outcome.Snapshot.GetRawJsonValue(), orders)) {
                RealtimeDatabase::GetBoards(path, orders, done);
                return;
            }
            done(outcome);
        };
        Send(Call{"GET", node.LastKey(), url, "", std::nullopt}, std::move(answered), false,
             std::move(readWhole));
    } catch (const std::invalid_argument& bad) {
        Refuse(bad.what(), std::move(done));
    }
}

void HttpRealtimeDatabase::Close() {
    _worker.Close();
}

}  // namespace truco
