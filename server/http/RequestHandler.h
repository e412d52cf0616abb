#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ServerConfig.h"
#include "auth/Accounts.h"
#include "auth/TokenSigner.h"
#include "http/Metrics.h"
#include "http/RateLimiter.h"
#include "http/TreeTarget.h"
#include "rules/AccessRules.h"
#include "store/Store.h"

namespace truco::server {

// Answers one request from the request, the caller's address, the clocks and the store:
// sign-in, the tree with its rules, health and metrics. Holds no connection state, so any
// thread may call it for any connection.
class RequestHandler {
  public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    struct Now {
        TokenSigner::Clock::time_point wall;
        RateLimiter::Clock::time_point steady;
    };

    RequestHandler(const ServerConfig& config, Store& store, const AccessRules& rules,
                   const TokenSigner& signer, Metrics& metrics);

    Response Handle(const Request& request, const std::string& address, Now now,
                    Metrics::Route& route);
    // Whether the request may wait on a commit of the store (so it should not run on a thread
    // that serves connections).
    static bool MayCommit(const Request& request);
    static Metrics::Route RouteOf(const Request& request);

  private:
    struct Answer {
        Answer(int status_, std::string body_, std::optional<std::string> version_ = std::nullopt,
               int retryAfter_ = 0, std::string contentType_ = "application/json")
            : status(status_),
              body(std::move(body_)),
              version(std::move(version_)),
              retryAfter(retryAfter_),
              contentType(std::move(contentType_)) {}
        int status = 200;
        std::string body;
        std::optional<std::string> version;
        int retryAfter = 0;
        std::string contentType = "application/json";
    };

    Answer HandleAuth(const Request& request, const std::string& address, Now now,
                      Metrics::Route route);
    // The signed-in user of a request to the tree, or the answer that refuses it.
    std::optional<Answer> SignedIn(const Request& request, Now now, std::string& userId);
    Answer HandleTree(const Request& request, Now now);
    Answer HandleLeaderboards(const Request& request, Now now);
    Answer Get(const TreeTarget& target);
    Answer Put(const NodePath& path, const nlohmann::json& value, const std::string& userId,
               std::optional<std::string> ifMatch);
    Answer Patch(const NodePath& path, const nlohmann::json& value, const std::string& userId);
    Answer Post(const NodePath& path, const nlohmann::json& value, const std::string& userId);
    // Commits the writes under the owner checks the rules ask for; an answer when refused.
    std::optional<Answer> CommitChecked(WriteBatch batch, const std::vector<NodePath>& owned,
                                        const std::string& userId, CommitResult& result);
    std::optional<Answer> ParseBody(const Request& request, std::size_t pathDepth,
                                    nlohmann::json& value) const;

    std::optional<std::string> Read(const NodePath& path);
    std::vector<std::string> ChildKeys(const NodePath& path);
    CommitResult Commit(const WriteBatch& batch);

    static Answer Error(int status, const std::string& message);
    static Response ToResponse(const Request& request, Answer answer);

    const ServerConfig& config_;
    Store& store_;
    const AccessRules& rules_;
    const TokenSigner& signer_;
    Metrics& metrics_;
    Accounts accounts_;
    RateLimiter perUser_;
    RateLimiter perAddress_;
    RateLimiter signUps_;
};

}  // namespace truco::server
