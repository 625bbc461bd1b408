/*
 * Answers HTTP requests from handlers that a test registers by path. The constructor binds and
 * listens, then starts one thread that accepts connections and gives each its own worker thread. A
 * worker reads the request head, looks up the handler under the mutex and lets it write to the
 * socket, or answers 404. The stop flag is shared by all the threads, which poll it in short waits
 * so that the destructor can join them.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// An HTTP/1.1 server on 127.0.0.1 for tests, on a port of the system's choice. Each route writes its
// raw answer to the connection; a connection is closed after one answer.
class LoopbackServer {
  public:
    struct Connection {
        int fd;
        // Refers to the server's own flag. It outlives the handler call because the destructor
        // joins the workers before any member is destroyed.
        const std::atomic<bool>& stopping;
        // Writes all of `text`; false when the client has gone.
        bool write(const std::string& text) const {
            size_t done = 0;
            while (done < text.size()) {
                // send may take just a part of the text, hence the loop. MSG_NOSIGNAL turns a
                // write to a closed connection into an error return; otherwise SIGPIPE would end
                // the test process.
                ssize_t put = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
                if (put <= 0) {
                    return false;
                }
                done += static_cast<size_t>(put);
            }
            return true;
        }
        // Sleeps up to `ms`, returning early when the server stops.
        void pause(int ms) const {
            // Sleeps in steps of 10 ms to notice a stop soon: pause(250) is 25 steps.
            for (int i = 0; i < ms / 10 && !stopping; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    };
    // Gets the request head (request line and headers) as received.
    using Route = std::function<void(const Connection&, const std::string& head)>;

    LoopbackServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Zeroed, so the port is 0 and bind picks a free one; getsockname then tells which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        ::listen(_listener, 16);
        // Started last, once the socket listens and the port is known, so a client may connect as
        // soon as the constructor returns.
        _acceptor = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackServer() {
        // The order matters. The acceptor must end first, as it appends to _workers; then the list
        // can be walked without a lock, and the listener closed with nobody polling it. A handler
        // that does not return holds up the join.
        _stopping = true;
        _acceptor.join();
        for (auto& worker : _workers) {
            worker.join();
        }
        ::close(_listener);
    }

    // May be called while the server runs. A second handler for a path replaces the first for
    // later requests.
    void route(const std::string& path, Route handler) {
        std::lock_guard lock(_mutex);
        _routes[path] = std::move(handler);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    int port() const { return _port; }

    // An answer with a length and a body.
    static std::string answer(int status, const std::string& body, const std::string& extraHeaders = "") {
        // The length counts bytes, not characters. Each extra header must end in "\r\n", since the
        // blank line that ends the head follows directly.
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

  private:
    void acceptLoop() {
        while (!_stopping) {
            pollfd waiting{_listener, POLLIN, 0};
            // Waits at most 20 ms at a time, so a stop is seen without a new connection.
            if (::poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            int fd = ::accept(_listener, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            _workers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::string head;
        char buffer[4096];
        // The head may arrive in pieces, so reading goes on until the blank line. Body bytes that
        // came along in the same read stay at the end of `head`.
        while (head.find("\r\n\r\n") == std::string::npos && !_stopping) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            head.append(buffer, static_cast<size_t>(got));
        }
        // The path lies between the first two spaces: "GET /a?b=1 HTTP/1.1" gives "/a?b=1", so a
        // query is part of the route's key.
        size_t start = head.find(' ') + 1;
        std::string path = head.substr(start, head.find(' ', start) - start);
        // Copied under the lock and called outside it, so a slow handler blocks neither other
        // requests nor route().
        Route handler;
        {
            std::lock_guard lock(_mutex);
            auto found = _routes.find(path);
            if (found != _routes.end()) {
                handler = found->second;
            }
        }
        Connection connection{fd, _stopping};
        if (handler) {
            handler(connection, head);
        } else {
            connection.write(answer(404, "no route"));
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::mutex _mutex;
    std::map<std::string, Route> _routes;
    std::thread _acceptor;
    // Finished workers stay here until the destructor joins them.
    std::vector<std::thread> _workers;
};

}  // namespace testing_support
