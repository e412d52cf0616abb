#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace truco {

// The HTTP engine of the database and sign-in clients: one thread drives every transfer through
// one libcurl multi handle, so connections to the server are kept and reused, each transfer has
// a time limit, and https is checked against the system's certificates. Only http and https are
// ever spoken, and redirects are not followed. Answers (and cancellations) are delivered on the
// worker thread.
class CurlWorker {
  public:
    struct Options {
        long timeoutMs = 10000;        // the whole transfer
        long connectTimeoutMs = 5000;  // opening the connection
    };
    struct Request {
        std::string method = "GET";
        std::string url;
        std::string body;  // sent when not empty, or always for POST, PUT and PATCH
        std::vector<std::string> headers;
    };
    struct Response {
        bool cancelled = false;
        std::string transportError;  // the request got no answer (refused, timed out, TLS)
        long status = 0;
        std::string body;
        std::string etag;  // the ETag header without its quotes; "" when none came
    };
    // Builds the request on the worker thread just before it is sent, so that what it needs
    // (a fresh token) is fetched off the caller's thread.
    using Prepare = std::function<Request()>;
    using Done = std::function<void(const Response&)>;

    explicit CurlWorker(Options options);
    ~CurlWorker();
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // Queues a transfer; false (and nothing is queued) once the worker is closed.
    bool Submit(Prepare prepare, Done done);
    // Cancels every transfer (each Done gets cancelled), then stops the thread and waits for it
    // unless called on it.
    void Close();
    bool OnWorkerThread() const { return std::this_thread::get_id() == _thread.get_id(); }
    // How many connections the transfers so far had to open (the others reused one).
    long ConnectionsOpened() const;

    // One transfer on the calling thread, with the same settings, for a caller that must wait.
    static Response Perform(const Request& request, const Options& options);

  private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    std::shared_ptr<State> _state;
    std::thread _thread;
};

}  // namespace truco
