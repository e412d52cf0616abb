#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/database/CurlWorker.h"
#include "platform/database/DbPath.h"
#include "platform/database/RealtimeDatabase.h"

namespace truco {

class SignInService;

// The database on a truco-db server, over HTTP. Every request carries the signed-in user's id
// token; when the server refuses it as expired or revoked, the token is refreshed once and the
// request sent again. Continuations run on the client's one HTTP worker thread, which also
// fetches the tokens (a refresh holds it up for the time of one request).
class HttpRealtimeDatabase final : public RealtimeDatabase {
  public:
    // serverUrl: "http://host:port" or "https://host" (a trailing slash is ignored).
    HttpRealtimeDatabase(std::string serverUrl, std::shared_ptr<SignInService> signIn,
                         CurlWorker::Options options = {});
    ~HttpRealtimeDatabase() override;

    void GetValue(const std::string& path, Continuation done) override;
    void GetChildOfEach(const std::string& path, const std::string& childKey,
                        Continuation done) override;
    void SetRawJsonValue(const std::string& path, const std::string& json,
                         Continuation done) override;
    void SetValue(const std::string& path, const std::string& value, Continuation done) override;
    void SetValue(const std::string& path, const std::vector<std::string>& values,
                  Continuation done) override;
    void RemoveValue(const std::string& path, Continuation done) override;
    void SetRawJsonValueIf(const std::string& path, const std::string& json,
                           const std::string& expectedVersion, Continuation done) override;
    // Asks the server for its boards; a server that keeps none (404) is read whole instead,
    // then and on every later call.
    void GetBoards(const std::string& path, std::vector<DbBoardOrder> orders,
                   Continuation done) override;
    void Close() override;

    // How many connections to the server were opened so far; requests one after another share one.
    long ConnectionsOpened() const { return _worker.ConnectionsOpened(); }

    // The address of a node: the keys percent-encoded, so that no key can change the request.
    static std::string NodeUrl(const std::string& serverUrl, const DbPath& path,
                               const std::string& query);

  private:
    struct Call {
        std::string method;
        std::string key;  // of the snapshot answered
        std::string url;
        std::string body;
        std::optional<std::string> ifMatch;
    };

    // notFound, when given, takes a 404 instead of done.
    void Send(Call call, Continuation done, bool refreshed = false,
              std::function<void()> notFound = nullptr);
    void Write(const std::string& path, const nlohmann::json& value,
               std::optional<std::string> ifMatch, Continuation done);
    void WriteRaw(const std::string& path, const std::string& json,
                  std::optional<std::string> ifMatch, Continuation done);
    // Fails at once (on the worker) a request that would be refused anyway.
    void Refuse(std::string error, Continuation done);

    std::string _serverUrl;
    std::shared_ptr<SignInService> _signIn;
    std::atomic<bool> _boardsOffered{true};
    CurlWorker _worker;
};

}  // namespace truco
