/*
 * Runs HTTP transfers with a libcurl that is opened at run time through a table of function
 * pointers. Submit queues a pair of callbacks and wakes the worker thread; Run takes the queue,
 * builds and configures each request, drives them all through one multi handle and hands each
 * result to its Done. Close raises a flag under the same mutex, and Run then cancels what is left
 * and returns. Perform uses the same configuration and result code for a single blocking transfer
 * on the caller's thread.
 */
#include "platform/database/CurlWorker.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace truco {

namespace {

// The HTTP library is loaded with the first transfer instead of with the program: it brings
// some thirty libraries of its own (TLS, Kerberos, LDAP, IDN, ...), and loading them all with
// the game delayed every start before its first frame. It is the system's library of the
// version the game is built against, found where the dynamic linker would find it.
struct CurlLibrary {
    // decltype takes each type from the curl header without calling the function, so the program
    // needs no link-time reference to the library. A new function needs a field here and a Bind
    // line in Load.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_header) easy_header = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;

    template <class Function>
    static void Bind(void* handle, const char* name, Function& function) {
        // A missing symbol fails while loading, so code that uses the table need not check its
        // pointers.
        function = reinterpret_cast<Function>(dlsym(handle, name));
        if (function == nullptr)
            throw std::runtime_error(std::string("the HTTP library lacks ") + name);
    }

    static CurlLibrary Load() {
        // RTLD_NOW resolves the library's functions here instead of in the middle of a transfer,
        // and RTLD_LOCAL keeps its symbols from libraries loaded later. The handle stays open
        // because the returned pointers lead into the library.
        void* handle = dlopen(TRUCO_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            // Reading dlerror also clears it, so the result is kept and then tested for null.
            const char* why = dlerror();
            throw std::runtime_error(std::string("the HTTP library could not be loaded: ") +
                                     (why != nullptr ? why : TRUCO_CURL_LIBRARY));
        }
        CurlLibrary api;
        Bind(handle, "curl_global_init", api.global_init);
        Bind(handle, "curl_easy_init", api.easy_init);
        Bind(handle, "curl_easy_cleanup", api.easy_cleanup);
        Bind(handle, "curl_easy_setopt", api.easy_setopt);
        Bind(handle, "curl_easy_getinfo", api.easy_getinfo);
        Bind(handle, "curl_easy_header", api.easy_header);
        Bind(handle, "curl_easy_perform", api.easy_perform);
        Bind(handle, "curl_easy_strerror", api.easy_strerror);
        Bind(handle, "curl_multi_init", api.multi_init);
        Bind(handle, "curl_multi_cleanup", api.multi_cleanup);
        Bind(handle, "curl_multi_add_handle", api.multi_add_handle);
        Bind(handle, "curl_multi_remove_handle", api.multi_remove_handle);
        Bind(handle, "curl_multi_info_read", api.multi_info_read);
        Bind(handle, "curl_multi_perform", api.multi_perform);
        Bind(handle, "curl_multi_poll", api.multi_poll);
        Bind(handle, "curl_multi_wakeup", api.multi_wakeup);
        Bind(handle, "curl_slist_append", api.slist_append);
        Bind(handle, "curl_slist_free_all", api.slist_free_all);
        // libcurl must be initialised globally before its other functions are used, so this
        // happens before the table is given out.
        if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("the HTTP library could not start");
        return api;
    }
};

// The initialisation of a local static is guarded by the language: threads arriving together wait
// for one load and then share its table.
const CurlLibrary& Curl() {
    // A load that fails throws here, and the next caller tries again.
    static const CurlLibrary api = CurlLibrary::Load();
    return api;
}

void InitCurlOnce() {
    Curl();
}

// One transfer's own data, owned by the worker from the moment its handle is made.
struct Transfer {
    CurlWorker::Done done;
    CurlWorker::Request request;
    std::string received;
    curl_slist* headers = nullptr;
    // libcurl keeps the address of this buffer and of the Transfer itself, so a configured
    // Transfer must stay where it is. Run holds it through a unique_ptr, which can move without
    // moving the object.
    char error[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;

    // The handle goes first because it still refers to the header list. Freeing a null list does
    // nothing.
    ~Transfer() {
        if (easy != nullptr)
            Curl().easy_cleanup(easy);
        Curl().slist_free_all(headers);
    }
};

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* transfer) {
    // Returning the full byte count tells libcurl that everything was taken; a different number
    // would abort the transfer.
    static_cast<Transfer*>(transfer)->received.append(data, size * count);
    return size * count;
}

void Configure(Transfer& transfer, const CurlWorker::Options& options) {
    CURL* easy = Curl().easy_init();
    if (easy == nullptr)
        throw std::runtime_error("the HTTP library could not make a transfer");
    // Stored at once, so that the destructor frees the handle if a later step throws.
    transfer.easy = easy;
    const auto& request = transfer.request;
    Curl().easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would be unsuitable in a program
    // with several threads.
    Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
    Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, Receive);
    Curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    Curl().easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    const bool sendsBody = !request.body.empty() || request.method == "POST" ||
                           request.method == "PUT" || request.method == "PATCH";
    if (sendsBody) {
        // libcurl does not copy this body, so it must stay unchanged in the Transfer until the
        // end. The explicit size lets it contain zero bytes.
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
        Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                           static_cast<curl_off_t>(request.body.size()));
    }
    // Setting POSTFIELDS already makes the request a POST, and a plain handle sends GET. Other
    // methods need their name set: PUT goes out as a POST with its verb replaced.
    if (request.method != "GET" && !(request.method == "POST" && sendsBody))
        Curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // A large body would otherwise wait for a "100 Continue" that the server need not send.
    transfer.headers = Curl().slist_append(transfer.headers, "Expect:");
    if (sendsBody)
        transfer.headers = Curl().slist_append(transfer.headers, "Content-Type: application/json");
    for (const auto& header : request.headers)
        transfer.headers = Curl().slist_append(transfer.headers, header.c_str());
    // The list is not copied either, which is why the Transfer owns it until its handle is gone.
    Curl().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
}

CurlWorker::Response Finish(Transfer& transfer, CURLcode result, std::atomic<long>* connections) {
    CurlWorker::Response response;
    long opened = 0;
    // libcurl reports how many new connections this transfer made, 0 if it reused one. Failed
    // transfers are counted too, since this comes before the result check.
    if (connections != nullptr &&
        Curl().easy_getinfo(transfer.easy, CURLINFO_NUM_CONNECTS, &opened) == CURLE_OK)
        *connections += opened;
    if (result != CURLE_OK) {
        // The buffer usually holds the more exact message, but it can be empty; the general text
        // for the code then stands in.
        response.transportError =
            transfer.error[0] != '\0' ? transfer.error : Curl().easy_strerror(result);
        return response;
    }
    // An HTTP error such as 404 is still a completed transfer, so it arrives here with its status
    // and body and leaves transportError empty.
    Curl().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.received);
    curl_header* etag = nullptr;
    if (Curl().easy_header(transfer.easy, "ETag", 0, CURLH_HEADER, -1, &etag) == CURLHE_OK) {
        std::string value = etag->value;
        // "abc" in quotes becomes abc, while a weak tag such as W/"abc" does not start with a
        // quote and is kept whole.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        response.etag = std::move(value);
    }
    return response;
}

// Catching everything also keeps the worker alive, since an exception leaving the thread function
// would end the program. An empty Done is skipped.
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

// Shared by the CurlWorker and its thread. The mutex guards queue and closing; options and multi
// are set before the thread starts. Other threads use the multi handle only for multi_wakeup,
// which libcurl allows from any thread.
struct CurlWorker::State {
    Options options;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<std::pair<Prepare, Done>> queue;
    bool closing = false;
    std::atomic<long> connections{0};

    ~State() {
        if (multi != nullptr)
            Curl().multi_cleanup(multi);
    }
};

CurlWorker::CurlWorker(Options options) : _state(std::make_shared<State>()) {
    InitCurlOnce();
    _state->options = options;
    _state->multi = Curl().multi_init();
    if (_state->multi == nullptr)
        throw std::runtime_error("the HTTP library could not start");
    // The thread captures its own reference to the state and not this, so it can finish even after
    // the CurlWorker is gone. It starts last, when the state is complete.
    _thread = std::thread([state = _state] { Run(state); });
}

CurlWorker::~CurlWorker() {
    Close();
    // Still joinable here only when a callback destroys the worker on its own thread. Destroying a
    // joinable std::thread would terminate the program, so it is detached and Run ends on its own
    // reference.
    if (_thread.joinable())
        _thread.detach();
}

bool CurlWorker::Submit(Prepare prepare, Done done) {
    {
        std::lock_guard lock(_state->mutex);
        // The flag is checked and the entry added under one lock, so an accepted entry is in the
        // queue before Run can see closing and is not left without an answer.
        if (_state->closing)
            return false;
        _state->queue.emplace_back(std::move(prepare), std::move(done));
    }
    // Run may be asleep in multi_poll. A wakeup sent just before it sleeps is not lost: the next
    // poll returns at once.
    Curl().multi_wakeup(_state->multi);
    return true;
}

void CurlWorker::Close() {
    {
        std::lock_guard lock(_state->mutex);
        _state->closing = true;
    }
    Curl().multi_wakeup(_state->multi);
    // A thread cannot join itself, so a call from a callback only sets the flag and Run stops
    // after returning to its loop. A repeated call finds nothing left to join.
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
            // Swapping empties the queue in one short step, so prepare and Done run without the
            // lock and may call Submit themselves.
            arrived.swap(state->queue);
            closing = state->closing;
        }
        if (closing) {
            for (auto& [prepare, done] : arrived)
                Deliver(done, Cancelled());
            for (auto& [easy, transfer] : active) {
                // Handles are taken off the multi handle before active.clear() frees them, and the
                // multi handle itself goes last, with the State.
                Curl().multi_remove_handle(state->multi, easy);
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
            // If building or configuring the request fails, its Done gets the message as a
            // transport error and the other transfers carry on. The handle has not joined the
            // multi handle yet, so the destructor alone cleans up.
            try {
                transfer->request = prepare();
                Configure(*transfer, state->options);
            } catch (const std::exception& failure) {
                Response response;
                response.transportError = failure.what();
                Deliver(transfer->done, response);
                continue;
            }
            Curl().multi_add_handle(state->multi, transfer->easy);
            active.emplace(transfer->easy, std::move(transfer));
        }
        int running = 0;
        Curl().multi_perform(state->multi, &running);
        int left = 0;
        while (CURLMsg* message = Curl().multi_info_read(state->multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            // The message's memory is no longer valid once the handle is removed, so the handle
            // and the result are copied out first.
            const CURLcode result = message->data.result;
            Curl().multi_remove_handle(state->multi, easy);
            auto found = active.find(easy);
            if (found == active.end())
                continue;
            // The transfer leaves the map but lives to the end of this pass, because Finish still
            // reads its handle and buffers.
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            active.erase(found);
            Deliver(transfer->done, Finish(*transfer, result, &state->connections));
        }
        // Sleeps until a socket is active, a libcurl timer is due or multi_wakeup is called, for
        // at most 1000 ms.
        Curl().multi_poll(state->multi, nullptr, 0, 1000, nullptr);
    }
}

CurlWorker::Response CurlWorker::Perform(const Request& request, const Options& options) {
    // Must come before the Transfer, whose destructor uses the function table. A library that
    // cannot be loaded throws to the caller here, while a failure in Configure is returned as
    // transportError.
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
    // There is no worker state here, so the null pointer leaves the connection uncounted.
    return Finish(transfer, Curl().easy_perform(transfer.easy), nullptr);
}

}  // namespace truco
