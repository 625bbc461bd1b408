#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::platform {

// One HTTP request as the game describes it.
struct HttpRequest {
    enum class Method { Get, Post };

    std::string url;  // http:// or https:// only; anything else fails without a transfer
    Method method = Method::Get;
    std::vector<std::string> headers;          // whole header lines, "Name: value"
    std::string body;                          // sent with Post
    long connectTimeoutMs = 10000;             // to establish the connection
    long timeoutMs = 30000;                    // for the whole transfer, redirects included
    size_t maxBodyBytes = 4u * 1024u * 1024u;  // a longer body fails the request
    std::string tag;                           // handed back in the response
};

// The outcome of one request. `succeeded` means the transfer completed and the status was 2xx.
struct HttpResponse {
    bool succeeded = false;
    long responseCode = 0;  // 0 when no answer came (refused, timed out, not allowed)
    std::vector<uint8_t> body;
    std::string error;  // why it did not succeed; empty on success
    std::string url;    // as requested
    std::string tag;
};

// Fetches over HTTP(S) on one worker thread that drives every transfer at once; the handlers run on
// the thread that calls poll(), which the host does once a frame on the main thread. Only http and
// https are spoken, also when following redirects. The body size cap is enforced while receiving,
// whatever length the server announces or leaves out.
class HttpClient {
  public:
    using Handler = std::function<void(const HttpResponse&)>;

    static HttpClient& getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(HttpClient* instance);
    // Drops the installed and the built-in instance; the next getInstance makes a fresh one. For tests.
    static void resetInstance();

    HttpClient();
    // Stops the worker; transfers still running are abandoned and their handlers never run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; `handler` runs from a later poll() with its response. Main thread.
    void send(HttpRequest request, Handler handler);
    // Runs the handlers of the requests that finished since the last call, in the order they
    // finished; answers how many ran. Main thread.
    size_t poll();
    // Requests sent whose handlers have not yet run.
    size_t getPendingCount() const;

    // One request in flight; each platform's client defines it.
    struct Job;

  private:
    static size_t writeBody(char* data, size_t size, size_t count, void* user);
    void run();
    void wake();

    mutable std::mutex _mutex;
    std::deque<std::unique_ptr<Job>> _queued;
    std::deque<std::unique_ptr<Job>> _finished;
    size_t _pending = 0;
    bool _stopping = false;
    void* _multi = nullptr;
    std::thread _worker;
};

}  // namespace engine::platform
