// The browser build's HTTP client: every request goes through the page's fetch, which runs beside the
// game's frames; the answers wait for poll() as they do on the desktop.
#include "engine/platform/http_client.h"

#include <emscripten.h>

#include <deque>
#include <iterator>
#include <map>

#include "engine/base/log.h"
#include "engine/base/service.h"
#include "engine/platform/device.h"

namespace engine::platform {

// One request from send() until its handler has run. It is owned by running() while the fetch goes
// on, then by finished(), and last by poll(); client is a plain pointer by which poll() and the
// destructor pick out their own jobs, because both containers are shared by all clients.
struct HttpClient::Job {
    HttpRequest request;
    Handler handler;
    HttpResponse response;
    HttpClient* client = nullptr;
};

namespace {

// Requests in flight by their number; a client that goes drops its own, whose answers are then
// thrown away.
std::map<int, std::unique_ptr<HttpClient::Job>>& running() {
    static std::map<int, std::unique_ptr<HttpClient::Job>> jobs;
    return jobs;
}

// Answers that came, waiting for their client's poll().
std::deque<std::unique_ptr<HttpClient::Job>>& finished() {
    static std::deque<std::unique_ptr<HttpClient::Job>> jobs;
    return jobs;
}

int nextId = 1;

engine::ServiceSlot<HttpClient>& slot() {
    static engine::ServiceSlot<HttpClient> slot([] { return std::make_unique<HttpClient>(); });
    return slot;
}

}  // namespace

// Starts a fetch. The body is read piece by piece and the transfer is abandoned once it passes
// `maxBytes`, whatever length the server announced; `timeoutMs` covers the whole transfer.
// clang-format off
EM_JS(void, ck_http_start, (int id, const char* url, int post, const char* headers, const char* body,
                            int bodyLength, int timeoutMs, double maxBytes), {
    const target = UTF8ToString(url);
    const lines = UTF8ToString(headers).split("\n").filter((line) => line.includes(":"));
    const init = {method: post ? "POST" : "GET", headers: {}, redirect: "follow", cache: "no-store"};
    for (const line of lines) {
        // Cut at the first colon only, so "X-Time: 10:30" gives the name "X-Time" and the value
        // "10:30".
        const colon = line.indexOf(":");
        init.headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
    }
    if (post) {
        // slice copies the bytes out of the program's memory, so fetch does not depend on the job,
        // which may be destroyed while the transfer runs.
        init.body = HEAPU8.slice(body, body + bodyLength);
    }
    const abort = new AbortController();
    init.signal = abort.signal;
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; abort.abort(); }, timeoutMs);
    const finish = (status, error, bytes) => {
        clearTimeout(timer);
        const errorLength = lengthBytesUTF8(error) + 1;
        const errorPtr = _malloc(errorLength);
        stringToUTF8(error, errorPtr, errorLength);
        const size = bytes ? bytes.length : 0;
        const bodyPtr = _malloc(Math.max(size, 1));
        if (size) {
            HEAPU8.set(bytes, bodyPtr);
        }
        _ck_http_done(id, status, errorPtr, bodyPtr, size);
        _free(errorPtr);
        _free(bodyPtr);
    };
    (async () => {
        let response;
        try {
            // Resolves once the status and headers are in, and an error status such as 404 does
            // not throw; the catch is for requests that got no answer, hence status 0.
            response = await fetch(target, init);
        } catch (e) {
            finish(0, timedOut ? "the transfer timed out" : "no answer: " + e.message, null);
            return;
        }
        const chunks = [];
        let total = 0;
        try {
            const reader = response.body ? response.body.getReader() : null;
            // A response without a body stream skips the loop and ends as zero bytes.
            while (reader) {
                const {done, value} = await reader.read();
                if (done) {
                    break;
                }
                total += value.length;
                // Checked before the piece is kept: with maxBytes 1000 and two pieces of 600,
                // total reaches 1200 at the second and the transfer ends with an error and no
                // body.
                if (total > maxBytes) {
                    abort.abort();
                    finish(response.status, "the body is larger than " + maxBytes + " bytes", null);
                    return;
                }
                chunks.push(value);
            }
        } catch (e) {
            finish(response.status, timedOut ? "the transfer timed out" : "the transfer broke: " + e.message, null);
            return;
        }
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const chunk of chunks) {
            bytes.set(chunk, at);
            at += chunk.length;
        }
        finish(response.status, "", bytes);
    })();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void ck_http_done(int id, int status, const char* error, const uint8_t* body,
                                                  int size) {
    // The number is gone when the client was destroyed during the transfer; the answer is then
    // dropped.
    auto found = running().find(id);
    if (found == running().end()) {
        return;
    }
    // Ownership is taken before erase, which would otherwise destroy the job along with its entry.
    std::unique_ptr<HttpClient::Job> job = std::move(found->second);
    running().erase(found);
    HttpResponse& response = job->response;
    response.responseCode = status;
    const std::string why = error ? error : "";
    if (!why.empty()) {
        response.error = why;
    } else if (status < 200 || status > 299) {
        // The body of an error status is kept: it may say why.
        response.error = "status " + std::to_string(status);
        response.body.assign(body, body + size);
    } else {
        response.succeeded = true;
        // Copied, because the JavaScript side frees both buffers as soon as this call returns.
        response.body.assign(body, body + size);
    }
    // The handler is not called here but from poll(), so it runs at a moment the game chooses.
    finished().push_back(std::move(job));
}

HttpClient& HttpClient::getInstance() {
    return slot().get();
}

void HttpClient::setInstance(HttpClient* instance) {
    slot().install(instance);
}

void HttpClient::resetInstance() {
    slot().reset();
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    // The fetches themselves are not aborted; their later ck_http_done calls find no entry.
    // Handlers of the dropped jobs are not called.
    for (auto it = running().begin(); it != running().end();) {
        it = it->second->client == this ? running().erase(it) : std::next(it);
    }
    std::erase_if(finished(), [this](const std::unique_ptr<Job>& job) { return job->client == this; });
}

// Empty, like run(): the browser carries out the transfers, so there is no loop here to run or
// wake.
void HttpClient::wake() {}

void HttpClient::run() {}

void HttpClient::send(HttpRequest request, Handler handler) {
    auto job = std::make_unique<Job>();
    job->response.url = request.url;
    job->response.tag = request.tag;
    job->request = std::move(request);
    job->handler = std::move(handler);
    job->client = this;
    // Counts from here until poll() has run the handler, for refused addresses too.
    ++_pending;
    if (!Device::isWebAddress(job->request.url)) {
        job->response.error = "only http and https addresses are fetched: \"" + job->request.url + "\"";
        // Queued rather than answered on the spot, so the handler is not called from inside
        // send().
        finished().push_back(std::move(job));
        return;
    }
    std::string headers;
    for (const auto& line : job->request.headers) {
        headers += line + "\n";
    }
    const HttpRequest& r = job->request;
    const int id = nextId++;
    const bool post = r.method == HttpRequest::Method::Post;
    // A zero or negative timeout becomes 30 seconds.
    const long timeout = r.timeoutMs > 0 ? r.timeoutMs : 30000;
    // The raw pointer stays valid after the move below, since only ownership passes to running().
    Job* started = job.get();
    running().emplace(id, std::move(job));
    ck_http_start(id, started->request.url.c_str(), post ? 1 : 0, headers.c_str(),
                  started->request.body.data(), static_cast<int>(started->request.body.size()),
                  static_cast<int>(timeout), static_cast<double>(started->request.maxBodyBytes));
}

size_t HttpClient::poll() {
    std::deque<std::unique_ptr<Job>> done;
    std::deque<std::unique_ptr<Job>> others;
    for (auto& job : finished()) {
        (job->client == this ? done : others).push_back(std::move(job));
    }
    // Swapped before a handler runs: a handler that calls send() may add to finished(), and that
    // answer waits for the next poll() instead of disturbing this loop.
    finished().swap(others);
    for (auto& job : done) {
        if (job->handler) {
            job->handler(job->response);
        }
        --_pending;
    }
    return done.size();
}

size_t HttpClient::getPendingCount() const {
    return _pending;
}

}  // namespace engine::platform
