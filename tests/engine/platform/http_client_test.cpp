/*
 * Runs HttpClient against a server on the loopback interface whose routes answer, stall, redirect
 * or send too much. A request enters through send, its transfer runs on a worker thread, and the
 * response reaches the handler only when the test calls poll. The fixture's fetch wraps these
 * steps for a single request. Other tests look at the headers sent, the order and thread of
 * delivery, sending from inside a handler, and destroying the client during a transfer.
 */
#include "engine/platform/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/loopback_server.h"

using engine::platform::HttpClient;
using engine::platform::HttpRequest;
using engine::platform::HttpResponse;
using testing_support::LoopbackServer;

namespace {

class HttpClientTest : public testing::Test {
  protected:
    void SetUp() override {
        _server.route(
            "/ok", [](const auto& c, const std::string&) { c.write(LoopbackServer::answer(200, "hello")); });
        // Returns the head of the request as the body, so a test can read what the client really
        // sent.
        _server.route("/echo", [](const auto& c, const std::string& head) {
            c.write(LoopbackServer::answer(200, head));
        });
        _server.route(
            "/gone", [](const auto& c, const std::string&) { c.write(LoopbackServer::answer(404, "nope")); });
        // Stays silent for longer than the timeouts of 300 and 500 ms that the tests set for it.
        _server.route("/slow", [](const auto& c, const std::string&) {
            c.pause(3000);
            c.write(LoopbackServer::answer(200, "late"));
        });
        // 10 MB with no length: only the count of received bytes can stop it.
        _server.route("/endless", [](const auto& c, const std::string&) {
            // A failed write means the client has closed the connection, which is expected once
            // its limit is reached.
            if (!c.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) {
                return;
            }
            const std::string chunk(64 * 1024, 'z');
            // 160 chunks of 64 KiB make 10 MiB, ten times the limit the test sets. The stopping
            // flag ends the loop early when the server shuts down.
            for (int i = 0; i < 160 && !c.stopping; ++i) {
                if (!c.write(chunk)) {
                    return;
                }
            }
        });
        // Announces 10485760 bytes but sends 1024, far below the limit, so the client can refuse
        // only on the strength of the announced length.
        _server.route("/announced", [](const auto& c, const std::string&) {
            c.write("HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\nConnection: close\r\n\r\n" +
                    std::string(1024, 'a'));
        });
        // A redirect from http to a local file, which the client must not follow.
        _server.route("/to-file", [](const auto& c, const std::string&) {
            c.write(LoopbackServer::answer(302, "", "Location: file:///etc/passwd\r\n"));
        });
        // The target is relative, so the client has to resolve it against the address it asked
        // for.
        _server.route("/to-ok", [](const auto& c, const std::string&) {
            c.write(LoopbackServer::answer(302, "", "Location: /ok\r\n"));
        });
    }

    // Sends one request and polls until its handler ran (at most 10 s).
    HttpResponse fetch(HttpRequest request) {
        std::optional<HttpResponse> got;
        // The handler writes to a local variable by reference; it normally runs inside one of the
        // poll calls below.
        _client.send(std::move(request), [&](const HttpResponse& response) { got = response; });
        for (int i = 0; i < 1000 && !got; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            _client.poll();
        }
        EXPECT_TRUE(got.has_value()) << "no response delivered";
        // The check above does not end the test, so without a response the caller gets an empty
        // one and goes on.
        return got.value_or(HttpResponse{});
    }

    static std::string text(const HttpResponse& response) {
        return std::string(response.body.begin(), response.body.end());
    }

    // Declared before the client and therefore destroyed after it, so the server is still there
    // while the client shuts down.
    LoopbackServer _server;
    HttpClient _client;
};

// The port is read before the probe server is destroyed on return, which leaves a number where
// nothing is expected to listen.
int closedPort() {
    LoopbackServer probe;
    return probe.port();
}

}  // namespace

TEST_F(HttpClientTest, OutcomesOfSingleRequests) {
    struct Case {
        std::string url;
        long timeoutMs;
        // Limit on the body in bytes: 1 << 20 is 1048576, the number the error text has to quote.
        size_t cap;
        bool succeeded;
        // Zero where no final answer was obtained, as after a timeout or a refused scheme. A body
        // over the limit keeps the 200 already received but loses its content.
        long code;
        std::string body;
        std::string errorPart;
    } cases[] = {
        {_server.url("/ok"), 5000, 1 << 20, true, 200, "hello", ""},
        {_server.url("/gone"), 5000, 1 << 20, false, 404, "nope", "404"},
        {_server.url("/to-ok"), 5000, 1 << 20, true, 200, "hello", ""},
        {_server.url("/slow"), 300, 1 << 20, false, 0, "", "timed out"},
        {_server.url("/endless"), 5000, 1 << 20, false, 200, "", "larger than 1048576"},
        {_server.url("/announced"), 5000, 1 << 20, false, 200, "", "larger than 1048576"},
        {_server.url("/ok"), 5000, 4, false, 200, "", "larger than 4"},
        {_server.url("/to-file"), 5000, 1 << 20, false, 0, "", ""},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/ok", 5000, 1 << 20, false, 0, "", ""},
        {"file:///etc/passwd", 5000, 1 << 20, false, 0, "", "only http and https"},
        {"ftp://127.0.0.1/x", 5000, 1 << 20, false, 0, "", "only http and https"},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.timeoutMs = c.timeoutMs;
        request.maxBodyBytes = c.cap;
        request.tag = "t:" + c.url;
        HttpResponse response = fetch(request);
        EXPECT_EQ(response.succeeded, c.succeeded) << c.url << " " << response.error;
        EXPECT_EQ(response.responseCode, c.code) << c.url;
        EXPECT_EQ(text(response), c.body) << c.url;
        EXPECT_EQ(response.tag, "t:" + c.url);
        // The response carries the address that was asked for, even when "/to-ok" was redirected
        // to "/ok".
        EXPECT_EQ(response.url, c.url);
        if (c.succeeded) {
            EXPECT_EQ(response.error, "") << c.url;
        } else {
            // An empty part matches any message, so for those rows the next check, that there is
            // some error text, is the one that counts.
            EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << c.url << ": " << response.error;
            EXPECT_FALSE(response.error.empty()) << c.url;
        }
    }
    EXPECT_EQ(_client.getPendingCount(), 0u);
}

TEST_F(HttpClientTest, SendsTheGivenHeadersAndPostBody) {
    HttpRequest request;
    request.url = _server.url("/echo");
    request.headers = {"Content-Type: application/json; charset=utf-8", "X-Coin: 7"};
    HttpResponse response = fetch(request);
    ASSERT_TRUE(response.succeeded) << response.error;
    const std::string head = text(response);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(head.rfind("GET /echo HTTP/1.1\r\n", 0), 0u) << head;
    // The line breaks on both sides make sure that this is a whole header line and not part of
    // another one.
    EXPECT_NE(head.find("\r\nContent-Type: application/json; charset=utf-8\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nX-Coin: 7\r\n"), std::string::npos) << head;

    // fetch took a copy, so the request still has its address and headers, and only the method and
    // body change.
    request.method = HttpRequest::Method::Post;
    request.body = "{\"a\":1}";
    response = fetch(request);
    EXPECT_EQ(text(response).rfind("POST /echo HTTP/1.1\r\n", 0), 0u) << text(response);
    // The body {"a":1} is 7 bytes long.
    EXPECT_NE(text(response).find("\r\nContent-Length: 7\r\n"), std::string::npos) << text(response);
}

TEST_F(HttpClientTest, HandlersRunOnlyFromPollOnThePollingThread) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    bool otherThread = false;
    auto handler = [&](const HttpResponse& response) {
        // Once set, the flag stays set, so a single call on another thread is enough to fail the
        // test.
        otherThread = otherThread || std::this_thread::get_id() != mainThread;
        order.push_back(response.tag);
    };
    HttpRequest slow;
    slow.url = _server.url("/slow");
    slow.timeoutMs = 500;
    slow.tag = "slow";
    HttpRequest fast;
    fast.url = _server.url("/ok");
    fast.tag = "fast";
    // The slow request is sent first but ends last, by its timeout of 500 ms. Getting "fast" first
    // shows that delivery follows completion and that one transfer does not hold up the next.
    _client.send(slow, handler);
    _client.send(fast, handler);
    // A request counts as pending from send until its response is delivered.
    EXPECT_EQ(_client.getPendingCount(), 2u);
    // Transfers run at once on the worker, but nothing is delivered until poll().
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(order.empty());
    for (int i = 0; i < 500 && order.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        _client.poll();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_FALSE(otherThread);
    EXPECT_EQ(_client.getPendingCount(), 0u);
    EXPECT_EQ(_client.poll(), 0u);
}

TEST_F(HttpClientTest, AHandlerMaySendTheNextRequest) {
    std::vector<std::string> bodies;
    HttpRequest request;
    request.url = _server.url("/ok");
    // The second send happens inside poll, while the client is delivering the first response, so
    // the client has to accept new requests at that point.
    _client.send(request, [&](const HttpResponse& first) {
        bodies.push_back(text(first));
        HttpRequest next;
        next.url = _server.url("/gone");
        _client.send(next, [&](const HttpResponse& second) { bodies.push_back(text(second)); });
    });
    for (int i = 0; i < 500 && bodies.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        _client.poll();
    }
    EXPECT_EQ(bodies, (std::vector<std::string>{"hello", "nope"}));
}

TEST(HttpClientShutdown, DestroyingWithATransferRunningReturnsAndDropsIt) {
    LoopbackServer server;
    server.route("/slow", [](const auto& c, const std::string&) { c.pause(3000); });
    // Lives outside the inner scope, so it would still be valid if the handler ran during the
    // client's destruction.
    bool ran = false;
    {
        HttpClient client;
        HttpRequest request;
        request.url = server.url("/slow");
        client.send(request, [&](const HttpResponse&) { ran = true; });
        // Gives the worker time to start the transfer, so the destructor meets one that is running
        // and not merely queued.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(ran);
}
