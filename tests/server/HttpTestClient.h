#pragma once

#include <map>
#include <optional>
#include <string>

namespace truco::server {

// A plain HTTP/1.1 client for the server's tests: one request per call on a connection it
// keeps, so a test reads like the requests the game makes.
class HttpTestClient {
  public:
    struct Reply {
        int status = 0;
        std::string body;
        std::map<std::string, std::string> headers;
        std::string Header(const std::string& name) const;
    };

    explicit HttpTestClient(unsigned short port);
    ~HttpTestClient();
    HttpTestClient(const HttpTestClient&) = delete;
    HttpTestClient& operator=(const HttpTestClient&) = delete;

    Reply Send(const std::string& method, const std::string& target, const std::string& body = "",
               const std::map<std::string, std::string>& headers = {});
    // Signs up a new anonymous user; the id token goes with every later tree request.
    std::string SignUp();
    Reply Get(const std::string& target) { return Send("GET", target, "", Auth()); }
    Reply Put(const std::string& target, const std::string& body) {
        return Send("PUT", target, body, Auth());
    }
    Reply Delete(const std::string& target) { return Send("DELETE", target, "", Auth()); }

    std::string idToken;
    std::string refreshToken;
    std::string userId;

  private:
    Reply SendOnce(const std::string& method, const std::string& target, const std::string& body,
                   const std::map<std::string, std::string>& headers);
    std::map<std::string, std::string> Auth() const;
    void Connect();

    unsigned short port_;
    int fd_ = -1;
    std::string pending_;
};

}  // namespace truco::server
