/*
 * Runs HTTP transfers through libcurl's multi interface on one worker thread and hands the results
 * back to the thread that calls poll. A request travels as a Job: send puts it in _queued, run
 * moves it into its own map while libcurl works on it, then into _finished, from where poll takes
 * it to call the handler. Requests refused before a transfer go straight to _finished, so they
 * reach their handler the same way. The mutex guards the two queues, the pending count and the
 * stop flag; a running Job belongs to the worker alone and needs no lock.
 */
#include "engine/platform/http_client.h"

#include <curl/curl.h>
#include "engine/base/service.h"

#include <cstring>
#include <map>

#include "engine/base/log.h"
#include "engine/platform/device.h"

namespace engine::platform {

// Holds everything libcurl keeps pointers to during a transfer: the request body, the header list
// and the error buffer. It lives on the heap, so those addresses stay valid while its unique_ptr
// moves between the queues and the map.
struct HttpClient::Job {
    HttpRequest request;
    Handler handler;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The handle must already be detached from the multi handle here; run does that before it lets
    // go of a job. Both pointers stay null for a job refused before its transfer.
    ~Job() {
        if (headers) {
            curl_slist_free_all(headers);
        }
        if (easy) {
            curl_easy_cleanup(easy);
        }
    }
};

// Called by libcurl on the worker, from inside curl_multi_perform. Any return value other than the
// byte count aborts the transfer; tooLarge then tells run that the size was the cause.
size_t HttpClient::writeBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<HttpClient::Job*>(user);
    const size_t bytes = size * count;
    std::vector<uint8_t>& body = job->response.body;
    // The body never grows past the maximum, so the subtraction cannot wrap. With a maximum of 10
    // and 8 bytes held, a chunk of 2 is taken and a chunk of 3 is refused.
    if (bytes > job->request.maxBodyBytes - body.size()) {
        job->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    body.insert(body.end(), data, data + bytes);
    return bytes;
}

namespace {

void initCurlOnce() {
    // Initialising a local static runs once even with several threads, so a failure is logged once
    // and not tried again.
    static const bool ready = [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            log::error("http: libcurl cannot be initialised");
            return false;
        }
        return true;
    }();
    (void)ready;
}

}  // namespace

namespace {
engine::ServiceSlot<HttpClient>& slot() {
    static engine::ServiceSlot<HttpClient> slot([] { return std::make_unique<HttpClient>(); });
    return slot;
}
}  // namespace

HttpClient& HttpClient::getInstance() {
    return slot().get();
}

void HttpClient::setInstance(HttpClient* instance) {
    slot().install(instance);
}

void HttpClient::resetInstance() {
    slot().reset();
}

// The worker starts last because run reads _multi. Without a multi handle there is no worker, and
// send answers each request with an error.
HttpClient::HttpClient() {
    initCurlOnce();
    _multi = curl_multi_init();
    if (_multi == nullptr) {
        log::error("http: cannot create the transfer handle; requests will fail");
        return;
    }
    _worker = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    // Cuts short the wait in curl_multi_poll, which could otherwise delay the join by up to a
    // second.
    wake();
    if (_worker.joinable()) {
        _worker.join();
    }
    // Only after the join: until then the worker still uses the multi handle.
    if (_multi) {
        curl_multi_cleanup(static_cast<CURLM*>(_multi));
    }
}

void HttpClient::wake() {
    if (_multi) {
        curl_multi_wakeup(static_cast<CURLM*>(_multi));
    }
}

void HttpClient::send(HttpRequest request, Handler handler) {
    auto job = std::make_unique<Job>();
    // Copied before the request is moved from, so that even a refused request answers with its
    // address and tag.
    job->response.url = request.url;
    job->response.tag = request.tag;
    job->request = std::move(request);
    job->handler = std::move(handler);
    std::lock_guard lock(_mutex);
    ++_pending;
    if (!Device::isWebAddress(job->request.url)) {
        job->response.error = "only http and https addresses are fetched: \"" + job->request.url + "\"";
        // The handler is not called from here but from a later poll, so callers never see it run
        // inside send.
        _finished.push_back(std::move(job));
        return;
    }
    if (_multi == nullptr) {
        job->response.error = "the HTTP client could not be initialised";
        _finished.push_back(std::move(job));
        return;
    }
    _queued.push_back(std::move(job));
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

// The finished jobs are swapped out and the lock released before any handler runs, so a handler
// may call send itself. What it sends waits for a later poll. A job counts as pending until its
// handler has returned.
size_t HttpClient::poll() {
    std::deque<std::unique_ptr<Job>> done;
    {
        std::lock_guard lock(_mutex);
        done.swap(_finished);
    }
    for (auto& job : done) {
        if (job->handler) {
            job->handler(job->response);
        }
        std::lock_guard lock(_mutex);
        --_pending;
    }
    return done.size();
}

size_t HttpClient::getPendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending;
}

// Each pass takes the queued jobs, starts them, lets libcurl advance all transfers, collects the
// finished ones and then sleeps until there is activity, a wake-up or a second has passed.
void HttpClient::run() {
    CURLM* multi = static_cast<CURLM*>(_multi);
    std::map<CURL*, std::unique_ptr<Job>> running;
    for (;;) {
        std::deque<std::unique_ptr<Job>> incoming;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                break;
            }
            incoming.swap(_queued);
        }
        for (auto& job : incoming) {
            CURL* easy = curl_easy_init();
            if (easy == nullptr) {
                job->response.error = "cannot create a transfer";
                std::lock_guard lock(_mutex);
                _finished.push_back(std::move(job));
                continue;
            }
            job->easy = easy;
            const HttpRequest& request = job->request;
            curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            // The address check in send sees only the first address; this holds redirects to the
            // same two schemes.
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
            // Keeps libcurl from using signals for its timeouts, which does not suit a process
            // with several threads.
            curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.timeoutMs);
            // Ends the transfer early when the server announces a longer body; writeBody catches a
            // length that was not announced.
            curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
            curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
            curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
            for (const auto& line : request.headers) {
                job->headers = curl_slist_append(job->headers, line.c_str());
            }
            if (job->headers) {
                curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
            }
            if (request.method == HttpRequest::Method::Post) {
                // libcurl reads the body from the job without copying it. The explicit size lets
                // the body contain NUL bytes.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size()));
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
            }
            curl_multi_add_handle(multi, easy);
            running.emplace(easy, std::move(job));
        }

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            // The handle and the result are copied first, because the message is no longer valid
            // once the handle is removed.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto found = running.find(easy);
            curl_multi_remove_handle(multi, easy);
            if (found == running.end()) {
                continue;
            }
            std::unique_ptr<Job> job = std::move(found->second);
            running.erase(found);
            HttpResponse& response = job->response;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
            // Tested before the general error, since an abort by writeBody would otherwise show up
            // as a plain write error.
            if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                response.error =
                    "the body is larger than " + std::to_string(job->request.maxBodyBytes) + " bytes";
            } else if (result != CURLE_OK) {
                response.error = job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(result);
                // After a redirect to a refused scheme the code would still be that of the
                // redirect, such as 302; 0 marks that no usable answer came.
                if (result == CURLE_UNSUPPORTED_PROTOCOL) {
                    response.responseCode = 0;
                }
            } else if (response.responseCode < 200 || response.responseCode > 299) {
                // The body of an error status is kept: it may say why.
                response.error = "status " + std::to_string(response.responseCode);
            } else {
                response.succeeded = true;
            }
            // A 404 keeps its body beside the error "status 404"; a transfer cut off by a timeout
            // or the size limit loses what had arrived.
            if (!response.succeeded && !response.error.starts_with("status ")) {
                response.body.clear();  // a part of a body is no body
            }
            std::lock_guard lock(_mutex);
            _finished.push_back(std::move(job));
        }
        // A wake-up sent while the worker is not waiting makes the next wait return at once, so a
        // request queued just after the swap above is not held up.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Detaches the abandoned transfers before the map destroys their jobs and frees the handles.
    for (auto& [easy, job] : running) {
        curl_multi_remove_handle(multi, easy);
    }
}

}  // namespace engine::platform
