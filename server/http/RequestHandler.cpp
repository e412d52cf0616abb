/*
 * Turns one HTTP request into one response. Handle picks the route, charges the address's rate
 * limit, and passes the request to the auth, leaderboard or tree code; the last two first go
 * through SignedIn. Tree writes end in Put or Patch, which ask the access rules and then commit
 * through CommitChecked, where ownership claims are tested and made in the same batch as the data.
 * The inner methods return an Answer, which ToResponse turns into headers and body. Store access
 * for trees and leaderboards is timed into the metrics.
 */
#include "http/RequestHandler.h"

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/verb.hpp>

#include "http/NodeKeys.h"
#include "store/NodeVersion.h"
#include "store/StoreDeadline.h"

namespace truco::server {
namespace http = boost::beast::http;
namespace {

using Clock = std::chrono::steady_clock;

// How deep the JSON text nests, counted without building it, so a hostile body of a million
// brackets is refused before any parser walks it.
std::size_t NestingDepth(std::string_view text) {
    // Brackets inside strings do not count, so {"a":[1,"]"]} has depth 2 and a bare number has
    // depth 0. The text need not be valid JSON: a closing bracket with nothing open is ignored,
    // which keeps the unsigned depth from wrapping below zero.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// The bad key in a value, if any: keys inside records obey the same rules as path keys.
std::optional<std::string> BadKeyIn(const nlohmann::json& value, std::size_t maxKeyBytes) {
    // Recurses once per level, so it relies on ParseBody having limited the nesting first.
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            if (auto wrong = TreeTarget::CheckKey(key, maxKeyBytes)) {
                return *wrong;
            }
            if (auto wrong = BadKeyIn(child, maxKeyBytes)) {
                return wrong;
            }
        }
    } else if (value.is_array()) {
        for (const auto& item : value) {
            if (auto wrong = BadKeyIn(item, maxKeyBytes)) {
                return wrong;
            }
        }
    }
    return std::nullopt;
}

// What the store keeps of a written value: null children and empty objects vanish.
std::optional<nlohmann::json> Kept(const nlohmann::json& value) {
    // Works from the leaves up, so emptiness spreads to the parent: {"a":null,"b":{}} is nothing
    // at all, while {"a":null,"b":1} becomes {"b":1}. Arrays are returned untouched, nulls inside
    // them included.
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_object()) {
        return value;
    }
    nlohmann::json kept = nlohmann::json::object();
    for (const auto& [key, child] : value.items()) {
        if (auto keptChild = Kept(child)) {
            kept[key] = std::move(*keptChild);
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    return kept;
}

// An absent node is shown to clients as the JSON text null.
std::string Text(const std::optional<std::string>& text) {
    return text ? *text : "null";
}

// Absence stays absence here, unlike in the overload above, so that NodeVersion is given a missing
// value as missing and not as the text null.
std::optional<std::string> Text(const std::optional<nlohmann::json>& value) {
    if (!value) {
        return std::nullopt;
    }
    return value->dump();
}

std::string Quoted(const std::string& key) {
    return nlohmann::json(key).dump();
}

std::optional<std::string> BearerToken(const RequestHandler::Request& request) {
    const auto header = request[http::field::authorization];
    constexpr std::string_view kScheme = "Bearer ";
    // The <= also refuses a header that holds the scheme and no token after it.
    if (header.size() <= kScheme.size() || !header.starts_with(kScheme)) {
        return std::nullopt;
    }
    return std::string(header.substr(kScheme.size()));
}

// Undoes the quoting ToResponse puts around an ETag, so an If-Match header can be compared with a
// plain version: both "5f" in quotes and W/"5f" give 5f. A tag without quotes passes unchanged.
std::string Unquoted(std::string_view tag) {
    if (tag.starts_with("W/")) {
        tag.remove_prefix(2);
    }
    if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') {
        tag = tag.substr(1, tag.size() - 2);
    }
    return std::string(tag);
}

std::string_view TargetPath(std::string_view target) {
    // With no '?' find gives npos, and substr then returns the whole target.
    return target.substr(0, target.find('?'));
}

constexpr std::string_view kLeaderboardsRoute = "/leaderboards/v1/";

}  // namespace

// The three limiters are separate tables. A sign-up draws on perAddress_ and signUps_, a signed-in
// request on perAddress_ and perUser_.
RequestHandler::RequestHandler(const ServerConfig& config, Store& store, const AccessRules& rules,
                               const TokenSigner& signer, Metrics& metrics)
    : config_(config),
      store_(store),
      rules_(rules),
      signer_(signer),
      metrics_(metrics),
      accounts_(store, signer, config.idTokenLifetime),
      perUser_(config.userRate, config.userBurst),
      perAddress_(config.addressRate, config.addressBurst),
      signUps_(config.signUpRate, config.signUpBurst) {}

// Only tree paths look at the method. The fixed paths match whatever the method is, and their
// handlers answer 405 themselves; a .json path with an unsupported method becomes Unknown, which
// Handle tells apart from a path that does not exist.
Metrics::Route RequestHandler::RouteOf(const Request& request) {
    const auto path = TargetPath(request.target());
    if (path == "/auth/v1/signUp") {
        return Metrics::Route::SignUp;
    }
    if (path == "/auth/v1/token") {
        return Metrics::Route::Token;
    }
    if (path == "/auth/v1/signOut") {
        return Metrics::Route::SignOut;
    }
    if (path == "/healthz") {
        return Metrics::Route::Health;
    }
    if (path == "/metrics") {
        return Metrics::Route::Metrics;
    }
    // Tested before the .json suffix, so a path under this prefix never reaches the tree.
    if (path.starts_with(kLeaderboardsRoute)) {
        return Metrics::Route::Leaderboards;
    }
    if (path.starts_with('/') && path.ends_with(".json")) {
        switch (request.method()) {
            case http::verb::get:
                return Metrics::Route::TreeGet;
            case http::verb::put:
                return Metrics::Route::TreePut;
            case http::verb::patch:
                return Metrics::Route::TreePatch;
            case http::verb::post:
                return Metrics::Route::TreePost;
            case http::verb::delete_:
                return Metrics::Route::TreeDelete;
            default:
                break;
        }
    }
    return Metrics::Route::Unknown;
}

// Judged from path and method alone, so it is also true for requests that end up refused, such as
// a GET to the sign-up path. A new route that writes must be added here, since the default is
// false.
bool RequestHandler::MayCommit(const Request& request) {
    switch (RouteOf(request)) {
        case Metrics::Route::TreePut:
        case Metrics::Route::TreePatch:
        case Metrics::Route::TreePost:
        case Metrics::Route::TreeDelete:
        case Metrics::Route::SignUp:
        case Metrics::Route::SignOut:
            return true;
        default:
            return false;
    }
}

RequestHandler::Response RequestHandler::Handle(const Request& request, const std::string& address,
                                                Now now, Metrics::Route& route) {
    // Set before anything can return, so the caller has the route even when the answer is a 429.
    route = RouteOf(request);
    // Must be a named local: it lives until Handle returns, while a temporary would be gone before
    // the first store call below. It uses the steady clock, which wall clock changes do not move.
    const StoreDeadline deadline(now.steady + config_.storeDeadline);
    int retryAfter = 0;
    // Comes before the routes are told apart, so health checks and scrapes use up the address's
    // allowance too.
    if (!perAddress_.Allow(address, now.steady, retryAfter)) {
        Answer limited = Error(429, "too many requests from this address");
        limited.retryAfter = retryAfter;
        return ToResponse(request, std::move(limited));
    }
    switch (route) {
        case Metrics::Route::Health: {
            if (request.method() != http::verb::get) {
                return ToResponse(request, Error(405, "use GET"));
            }
            const bool healthy = store_.Healthy();
            return ToResponse(
                request, Answer{healthy ? 200 : 503, healthy ? "ok" : "the store does not answer",
                                std::nullopt, 0, "text/plain"});
        }
        case Metrics::Route::Metrics:
            if (request.method() != http::verb::get) {
                return ToResponse(request, Error(405, "use GET"));
            }
            return ToResponse(request, Answer{200, metrics_.Text(), std::nullopt, 0,
                                              "text/plain; version=0.0.4"});
        case Metrics::Route::SignUp:
        case Metrics::Route::Token:
        case Metrics::Route::SignOut:
            return ToResponse(request, HandleAuth(request, address, now, route));
        case Metrics::Route::Leaderboards:
            return ToResponse(request, HandleLeaderboards(request, now));
        case Metrics::Route::Unknown: {
            const auto path = TargetPath(request.target());
            if (path.starts_with('/') && path.ends_with(".json")) {
                return ToResponse(request,
                                  Error(405, "the tree takes GET, PUT, PATCH, POST and DELETE"));
            }
            return ToResponse(request, Error(404, "no such route"));
        }
        // Only the five tree routes get here; RouteOf never returns Count.
        default:
            return ToResponse(request, HandleTree(request, now));
    }
}

// Answers sign-up, token refresh and sign-out, all POST only. Sign-up ignores the body and has a
// second, separate limit per address; the other two need a refresh token in the body. Token
// lifetimes are reckoned from the wall clock, limits from the steady one.
RequestHandler::Answer RequestHandler::HandleAuth(const Request& request,
                                                  const std::string& address, Now now,
                                                  Metrics::Route route) {
    if (request.method() != http::verb::post) {
        return Error(405, "use POST");
    }
    if (route == Metrics::Route::SignUp) {
        int retryAfter = 0;
        if (!signUps_.Allow(address, now.steady, retryAfter)) {
            Answer limited = Error(429, "too many sign-ups from this address");
            limited.retryAfter = retryAfter;
            return limited;
        }
        const auto session = accounts_.SignUp(now.wall);
        return Answer{200, nlohmann::json{{"localId", session.userId},
                                          {"idToken", session.idToken},
                                          {"refreshToken", session.refreshToken},
                                          {"expiresIn", session.expiresInSeconds}}
                               .dump()};
    }
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object, so
    // the check below covers it. The order of that check matters: indexing a const object by a
    // missing key is undefined, so contains must come first. A token of exactly 512 bytes still
    // passes.
    const auto body = nlohmann::json::parse(request.body(), nullptr, false);
    if (!body.is_object() || !body.contains("refreshToken") || !body["refreshToken"].is_string() ||
        body["refreshToken"].get_ref<const std::string&>().empty() ||
        body["refreshToken"].get_ref<const std::string&>().size() > 512) {
        return Error(400, "the body must be {\"refreshToken\": \"<token>\"}");
    }
    const auto& refreshToken = body["refreshToken"].get_ref<const std::string&>();
    if (route == Metrics::Route::SignOut) {
        // The answer is the same 200 whether or not the token was known.
        accounts_.SignOut(refreshToken);
        return Answer{200, "{}"};
    }
    const auto session = accounts_.Refresh(refreshToken, now.wall);
    if (!session) {
        return Error(401, "the refresh token is unknown or revoked");
    }
    return Answer{200, nlohmann::json{{"localId", session->userId},
                                      {"idToken", session->idToken},
                                      {"refreshToken", session->refreshToken},
                                      {"expiresIn", session->expiresInSeconds}}
                           .dump()};
}

// Returns a refusal, or nothing when the request may go on; userId is written only in that second
// case. The user's bucket is charged after the token is verified, so a made-up token cannot use up
// someone else's allowance.
std::optional<RequestHandler::Answer> RequestHandler::SignedIn(const Request& request, Now now,
                                                               std::string& userId) {
    const auto token = BearerToken(request);
    if (!token) {
        return Error(401, "sign in first: no bearer token");
    }
    const auto verified = signer_.Verify(*token, now.wall);
    if (!verified) {
        return Error(401, "the id token is not valid or has expired");
    }
    int retryAfter = 0;
    if (!perUser_.Allow(*verified, now.steady, retryAfter)) {
        Answer limited = Error(429, "too many requests from this user");
        limited.retryAfter = retryAfter;
        return limited;
    }
    userId = *verified;
    return std::nullopt;
}

// The first places of every board over the node's children, as a read of the node would show
// them, so the places a user may not read are left out as a read leaves them out.
RequestHandler::Answer RequestHandler::HandleLeaderboards(const Request& request, Now now) {
    if (request.method() != http::verb::get) {
        return Error(405, "use GET");
    }
    std::string userId;
    if (auto refused = SignedIn(request, now, userId)) {
        return *refused;
    }
    // The query is dropped and the rest rebuilt as a tree target, so the same key rules apply:
    // /leaderboards/v1/a becomes /a.json.
    const auto node = TargetPath(request.target()).substr(kLeaderboardsRoute.size());
    std::string wrongTarget;
    const auto target =
        TreeTarget::Parse("/" + std::string(node) + ".json", config_.maxKeyBytes, wrongTarget);
    if (!wrongTarget.empty()) {
        return Error(400, wrongTarget);
    }
    if (!target || target->path != LeaderboardIndex::Copies()) {
        return Error(404, "no leaderboards at this node");
    }
    if (!rules_.MayRead(target->path)) {
        return Error(403, "no reads at " + target->path.Text());
    }
    std::string body = "{";
    for (const auto& board : LeaderboardIndex::Boards()) {
        const auto start = Clock::now();
        const auto top = store_.Leaderboard(board, LeaderboardIndex::kTop);
        metrics_.CountStoreCall(Metrics::StoreCall::Read, Clock::now() - start);
        // The body starts as "{", so a longer one already holds a board and needs a comma.
        if (body.size() > 1) {
            body += ',';
        }
        body += Quoted(board.name) + ":{\"score\":" + Quoted(board.score) +
                ",\"tie\":" + Quoted(board.tie) + ",\"top\":[";
        bool first = true;
        for (const auto& entry : top) {
            // Filtering happens after the top entries are fetched, so the list can be shorter than
            // kTop; no lower places move up to fill it.
            if (!rules_.MayRead(target->path.Child(entry.key))) {
                continue;
            }
            body += first ? "" : ",";
            // The copy goes in unquoted because it is already JSON text, whereas the key is a
            // plain string.
            body += "{\"key\":" + Quoted(entry.key) + ",\"copy\":" + entry.copy + "}";
            first = false;
        }
        body += "]}";
    }
    return Answer{200, body + "}"};
}

// Checks in a fixed order: signed in, path valid, path not too deep, then the method. Reads are
// checked against the rules here, writes in Put and Patch, where the new value is known.
RequestHandler::Answer RequestHandler::HandleTree(const Request& request, Now now) {
    std::string signedInUser;
    if (auto refused = SignedIn(request, now, signedInUser)) {
        return *refused;
    }
    std::string wrongTarget;
    const auto target = TreeTarget::Parse(request.target(), config_.maxKeyBytes, wrongTarget);
    if (!wrongTarget.empty()) {
        return Error(400, wrongTarget);
    }
    if (target->path.keys.size() > config_.maxDepth) {
        return Error(400, "the path is deeper than " + std::to_string(config_.maxDepth) + " keys");
    }
    if (request.method() == http::verb::get) {
        if (!rules_.MayRead(target->path)) {
            return Error(403, "no reads at " + (target->path.IsRoot() ? "/" : target->path.Text()));
        }
        return Get(*target);
    }
    if (request.method() == http::verb::delete_) {
        // Deleting is writing null: Kept turns it into no value, and the rules and ownership
        // checks run as for a PUT. The request body is not looked at.
        return Put(target->path, nullptr, signedInUser, std::nullopt);
    }
    nlohmann::json value;
    if (auto refused = ParseBody(request, target->path.keys.size(), value)) {
        return *refused;
    }
    switch (request.method()) {
        case http::verb::put: {
            std::optional<std::string> ifMatch;
            if (const auto header = request[http::field::if_match]; !header.empty()) {
                ifMatch = Unquoted(header);
            }
            return Put(target->path, value, signedInUser, ifMatch);
        }
        case http::verb::patch:
            return Patch(target->path, value, signedInUser);
        default:
            return Post(target->path, value, signedInUser);
    }
}

// Returns a refusal, or nothing with the parsed body in value. Size and depth are checked on the
// raw text before parsing, because both the parser's work and the recursion in BadKeyIn and Kept
// depend on them. An empty body is refused as not JSON; the text null is accepted and means
// removal.
std::optional<RequestHandler::Answer> RequestHandler::ParseBody(const Request& request,
                                                                std::size_t pathDepth,
                                                                nlohmann::json& value) const {
    if (request.body().size() > config_.maxBodyBytes) {
        return Error(400,
                     "the body is larger than " + std::to_string(config_.maxBodyBytes) + " bytes");
    }
    // Path and value share one limit: a path of 3 keys with the body {"a":{"b":1}} reaches level
    // 5.
    if (pathDepth + NestingDepth(request.body()) > config_.maxDepth) {
        return Error(400, "the value would reach deeper than " + std::to_string(config_.maxDepth) +
                              " levels");
    }
    value = nlohmann::json::parse(request.body(), nullptr, false);
    if (value.is_discarded()) {
        return Error(400, "the body is not JSON");
    }
    if (auto wrong = BadKeyIn(value, config_.maxKeyBytes)) {
        return Error(400, "the value holds " + *wrong);
    }
    return std::nullopt;
}

// Three kinds of read. childOfEach collects one named grandchild through all children, shallow
// lists child keys only, and the plain form returns the whole value. Only the plain form carries a
// version, so only it gets an ETag.
RequestHandler::Answer RequestHandler::Get(const TreeTarget& target) {
    if (target.childOfEach) {
        std::string chosen;
        for (const auto& child : ChildKeys(target.path)) {
            const NodePath chosenPath = target.path.Child(child).Child(*target.childOfEach);
            // Places the user may not read are skipped without an error, as are children that lack
            // the key. If a has 1 under the chosen key and b has nothing there, the answer is
            // {"a":1}; if none has it, null.
            if (!rules_.MayRead(chosenPath)) {
                continue;
            }
            if (auto text = Read(chosenPath)) {
                chosen += (chosen.empty() ? "{" : ",") + Quoted(child) + ":" + *text;
            }
        }
        return Answer{200, chosen.empty() ? "null" : chosen + "}"};
    }
    if (target.shallow) {
        const auto children = ChildKeys(target.path);
        // No children means a plain value or nothing at all, so the value itself, or null, is the
        // answer.
        if (children.empty()) {
            return Answer{200, Text(Read(target.path))};
        }
        std::string keys;
        for (const auto& child : children) {
            keys += (keys.empty() ? "{" : ",") + Quoted(child) + ":true";
        }
        return Answer{200, keys + "}"};
    }
    auto text = Read(target.path);
    auto version = NodeVersion(text);
    return Answer{200, Text(text), std::move(version)};
}

// Commits the batch together with ownership claims for the nodes in owned. An Answer means
// refusal. Nothing means that the batch was applied or that one of the caller's own conditions
// failed, which result.applied tells apart. The caller's conditions stay in front of the claim
// conditions, so an index below ownConditions is the caller's.
std::optional<RequestHandler::Answer> RequestHandler::CommitChecked(
    WriteBatch batch, const std::vector<NodePath>& owned, const std::string& userId,
    CommitResult& result) {
    const std::size_t ownConditions = batch.conditions.size();
    // Read returns JSON text, so the user id is compared in its quoted form.
    const std::string owner = nlohmann::json(userId).dump();
    // A first write claims the node; racing first writes are settled by the store, and the
    // loser sees the winner's claim on its second look.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt starts from a fresh copy; otherwise the conditions and writes of the first
        // would still be in the second.
        WriteBatch checked = batch;
        for (const auto& node : owned) {
            NodePath claim{{"owners"}, true};
            // The claim mirrors the node's path under owners: the node a/b is claimed at
            // owners/a/b.
            claim.keys.insert(claim.keys.end(), node.keys.begin(), node.keys.end());
            const auto current = Read(claim);
            if (current && *current != owner) {
                return Error(403, node.Text() + " belongs to another user");
            }
            // Ties the commit to the claim just read, absent ones included, so a claim that
            // changes between this read and the commit makes the commit fail instead of
            // overwriting it.
            checked.conditions.push_back({claim, NodeVersion(current)});
            if (!current) {
                checked.writes.push_back({claim, nlohmann::json(userId)});
            }
        }
        result = Commit(checked);
        if (result.applied || result.failedCondition < ownConditions) {
            return std::nullopt;
        }
    }
    return Error(403, "the node belongs to another user");
}

RequestHandler::Answer RequestHandler::Put(const NodePath& path, const nlohmann::json& value,
                                           const std::string& userId,
                                           std::optional<std::string> ifMatch) {
    // Rules see the value as it will be stored, so a body made only of nulls and empty objects is
    // checked as a removal.
    const auto kept = Kept(value);
    const auto check = rules_.CheckWrite(path, kept);
    if (!check.Allowed()) {
        return Error(check.status, check.message);
    }
    if (path.IsRoot()) {
        return Error(403, "no writes at /");
    }
    WriteBatch batch;
    if (ifMatch) {
        // The only condition set by a caller of CommitChecked, at index 0. If it fails the client
        // gets 412 with the current value and version, enough to merge and try again.
        batch.conditions.push_back({path, *ifMatch});
    }
    batch.writes.push_back({path, kept});
    CommitResult result;
    if (auto refused = CommitChecked(std::move(batch), check.ownedNodes, userId, result)) {
        return *refused;
    }
    if (!result.applied) {
        return Answer{412, Text(result.current), result.currentVersion};
    }
    // The answer and its version describe what was kept, not what was sent: {"a":null,"b":2} is
    // answered as {"b":2}.
    const auto keptText = Text(kept);
    return Answer{200, Text(keptText), NodeVersion(keptText)};
}

// Writes each member of the body as its own child, in one batch, and leaves children not named
// alone. A null member removes that child. All members pass the rules before anything is
// committed, so one refusal means no change.
RequestHandler::Answer RequestHandler::Patch(const NodePath& path, const nlohmann::json& value,
                                             const std::string& userId) {
    if (!value.is_object()) {
        return Error(400, "a PATCH body must be an object");
    }
    WriteBatch batch;
    std::vector<NodePath> owned;
    for (const auto& [key, child] : value.items()) {
        const NodePath childPath = path.Child(key);
        const auto kept = Kept(child);
        const auto check = rules_.CheckWrite(childPath, kept);
        if (!check.Allowed()) {
            return Error(check.status, check.message);
        }
        owned.insert(owned.end(), check.ownedNodes.begin(), check.ownedNodes.end());
        batch.writes.push_back({childPath, kept});
    }
    // An empty object changes nothing, so there is no commit.
    if (batch.writes.empty()) {
        return Answer{200, "{}"};
    }
    // result.applied needs no check after the call: this batch has no conditions of its own, so
    // when CommitChecked returns nothing the commit was applied.
    CommitResult result;
    if (auto refused = CommitChecked(std::move(batch), owned, userId, result)) {
        return *refused;
    }
    // Echoes the body as sent, nulls included, unlike PUT.
    return Answer{200, value.dump()};
}

// Adds a child under a freshly made key by way of Put, so the same rules and claims apply. On
// success Put's answer is replaced by the new key, as the client cannot know it otherwise.
RequestHandler::Answer RequestHandler::Post(const NodePath& path, const nlohmann::json& value,
                                            const std::string& userId) {
    const std::string key = NodeKeys::Next();
    const Answer written = Put(path.Child(key), value, userId, std::nullopt);
    if (written.status != 200) {
        return written;
    }
    return Answer{200, nlohmann::json{{"name", key}}.dump()};
}

// Reads go through here so they are timed. A call that throws leaves no sample, as the counting
// comes after it.
std::optional<std::string> RequestHandler::Read(const NodePath& path) {
    const auto start = Clock::now();
    auto value = store_.Read(path);
    metrics_.CountStoreCall(Metrics::StoreCall::Read, Clock::now() - start);
    return value;
}

std::vector<std::string> RequestHandler::ChildKeys(const NodePath& path) {
    const auto start = Clock::now();
    auto keys = store_.ChildKeys(path);
    // Listing keys counts as a read; there is no separate label for it.
    metrics_.CountStoreCall(Metrics::StoreCall::Read, Clock::now() - start);
    return keys;
}

CommitResult RequestHandler::Commit(const WriteBatch& batch) {
    const auto start = Clock::now();
    auto result = store_.Commit(batch);
    metrics_.CountStoreCall(Metrics::StoreCall::Commit, Clock::now() - start);
    return result;
}

RequestHandler::Answer RequestHandler::Error(int status, const std::string& message) {
    // A message quotes what the client sent, cut short: a cut inside a UTF-8 sequence is
    // replaced rather than failing the answer.
    return Answer{status, nlohmann::json{{"error", message}}.dump(
                              -1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// Takes the answer by value so that the body can be moved out rather than copied. The version is
// quoted, as an ETag must be, and a retryAfter of 0 means no Retry-After header.
RequestHandler::Response RequestHandler::ToResponse(const Request& request, Answer answer) {
    Response response{static_cast<http::status>(answer.status), request.version()};
    response.set(http::field::content_type, answer.contentType);
    response.set(http::field::cache_control, "no-store");
    if (answer.version) {
        response.set(http::field::etag, "\"" + *answer.version + "\"");
    }
    if (answer.retryAfter > 0) {
        response.set(http::field::retry_after, std::to_string(answer.retryAfter));
    }
    response.body() = std::move(answer.body);
    response.keep_alive(request.keep_alive());
    // Must follow the body, since it sets Content-Length from the body's size.
    response.prepare_payload();
    return response;
}

}  // namespace truco::server
