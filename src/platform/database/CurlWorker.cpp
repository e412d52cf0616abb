#include "platform/database/CurlWorker.h"

#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace truco {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("the HTTP library could not start");
    });
}

// One transfer's own data, owned by the worker from the moment its handle is made.
struct Transfer {
    CurlWorker::Done done;
    CurlWorker::Request request;
    std::string received;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;

    ~Transfer() {
        if (easy != nullptr)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* transfer) {
    static_cast<Transfer*>(transfer)->received.append(data, size * count);
    return size * count;
}

void Configure(Transfer& transfer, const CurlWorker::Options& options) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr)
        throw std::runtime_error("the HTTP library could not make a transfer");
    transfer.easy = easy;
    const auto& request = transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    const bool sendsBody = !request.body.empty() || request.method == "POST" ||
                           request.method == "PUT" || request.method == "PATCH";
    if (sendsBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    if (request.method != "GET" && !(request.method == "POST" && sendsBody))
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // A large body would otherwise wait for a "100 Continue" that the server need not send.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    if (sendsBody)
        transfer.headers = curl_slist_append(transfer.headers, "Content-Type: application/json");
    for (const auto& header : request.headers)
        transfer.headers = curl_slist_append(transfer.headers, header.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
}

CurlWorker::Response Finish(Transfer& transfer, CURLcode result, std::atomic<long>* connections) {
    CurlWorker::Response response;
    long opened = 0;
    if (connections != nullptr &&
        curl_easy_getinfo(transfer.easy, CURLINFO_NUM_CONNECTS, &opened) == CURLE_OK)
        *connections += opened;
    if (result != CURLE_OK) {
        response.transportError =
            transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(result);
        return response;
    }
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.received);
    curl_header* etag = nullptr;
    if (curl_easy_header(transfer.easy, "ETag", 0, CURLH_HEADER, -1, &etag) == CURLHE_OK) {
        std::string value = etag->value;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        response.etag = std::move(value);
    }
    return response;
}

void Deliver(const CurlWorker::Done& done, const CurlWorker::Response& response) {
    try {
        if (done)
            done(response);
    } catch (...) {
        // A continuation that gives up by throwing has nobody to report to.
    }
}

CurlWorker::Response Cancelled() {
    CurlWorker::Response response;
    response.cancelled = true;
    return response;
}

}  // namespace

struct CurlWorker::State {
    Options options;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<std::pair<Prepare, Done>> queue;
    bool closing = false;
    std::atomic<long> connections{0};

    ~State() {
        if (multi != nullptr)
            curl_multi_cleanup(multi);
    }
};

CurlWorker::CurlWorker(Options options) : _state(std::make_shared<State>()) {
    InitCurlOnce();
    _state->options = options;
    _state->multi = curl_multi_init();
    if (_state->multi == nullptr)
        throw std::runtime_error("the HTTP library could not start");
    _thread = std::thread([state = _state] { Run(state); });
}

CurlWorker::~CurlWorker() {
    Close();
    if (_thread.joinable())
        _thread.detach();
}

bool CurlWorker::Submit(Prepare prepare, Done done) {
    {
        std::lock_guard lock(_state->mutex);
        if (_state->closing)
            return false;
        _state->queue.emplace_back(std::move(prepare), std::move(done));
    }
    curl_multi_wakeup(_state->multi);
    return true;
}

void CurlWorker::Close() {
    {
        std::lock_guard lock(_state->mutex);
        _state->closing = true;
    }
    curl_multi_wakeup(_state->multi);
    if (!OnWorkerThread() && _thread.joinable())
        _thread.join();
}

long CurlWorker::ConnectionsOpened() const {
    return _state->connections.load();
}

void CurlWorker::Run(const std::shared_ptr<State>& state) {
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<std::pair<Prepare, Done>> arrived;
        bool closing = false;
        {
            std::lock_guard lock(state->mutex);
            arrived.swap(state->queue);
            closing = state->closing;
        }
        if (closing) {
            for (auto& [prepare, done] : arrived)
                Deliver(done, Cancelled());
            for (auto& [easy, transfer] : active) {
                curl_multi_remove_handle(state->multi, easy);
                Deliver(transfer->done, Cancelled());
            }
            active.clear();
            std::lock_guard lock(state->mutex);
            if (state->queue.empty())
                return;
            continue;  // a cancelled continuation asked again: cancel that too
        }
        for (auto& [prepare, done] : arrived) {
            auto transfer = std::make_unique<Transfer>();
            transfer->done = std::move(done);
            try {
                transfer->request = prepare();
                Configure(*transfer, state->options);
            } catch (const std::exception& failure) {
                Response response;
                response.transportError = failure.what();
                Deliver(transfer->done, response);
                continue;
            }
            curl_multi_add_handle(state->multi, transfer->easy);
            active.emplace(transfer->easy, std::move(transfer));
        }
        int running = 0;
        curl_multi_perform(state->multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(state->multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(state->multi, easy);
            auto found = active.find(easy);
            if (found == active.end())
                continue;
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            active.erase(found);
            Deliver(transfer->done, Finish(*transfer, result, &state->connections));
        }
        curl_multi_poll(state->multi, nullptr, 0, 1000, nullptr);
    }
}

CurlWorker::Response CurlWorker::Perform(const Request& request, const Options& options) {
    InitCurlOnce();
    Transfer transfer;
    transfer.request = request;
    try {
        Configure(transfer, options);
    } catch (const std::exception& failure) {
        Response response;
        response.transportError = failure.what();
        return response;
    }
    return Finish(transfer, curl_easy_perform(transfer.easy), nullptr);
}

}  // namespace truco
