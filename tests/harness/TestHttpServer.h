#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 for tests. A thread of its own accepts one connection at a
// time, reads the request head, records it and lets the test's handler answer; the
// connection is closed when the handler returns. Every wait is bounded, and stopping the
// server ends a handler that is still waiting.
class TestHttpServer {
public:
    class Connection {
    public:
        Connection(int fd, std::string request, const std::atomic<bool>& stopping, int stopFd)
            : fd_(fd), request_(std::move(request)), stopping_(stopping), stopFd_(stopFd) {}

        const std::string& Request() const { return request_; }
        // The path of the request line ("/update/pmds/5").
        std::string Path() const;
        // False once the client has gone or the server is stopping.
        bool Send(std::string_view bytes);
        // Waits until the client closes its end, the server stops or the time is up;
        // true if the client closed.
        bool WaitForClientToClose(std::chrono::milliseconds limit);

    private:
        int fd_;
        std::string request_;
        const std::atomic<bool>& stopping_;
        int stopFd_;
    };
    using Handler = std::function<void(Connection&)>;

    explicit TestHttpServer(Handler handler);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:PORT", no trailing slash.
    std::string BaseAddress() const;
    // Every request head received so far, in order.
    std::vector<std::string> Requests() const;

    // A complete HTTP/1.0 response with a Content-Length.
    static std::string Response(int status, std::string_view body,
                                std::string_view extraHeaders = "");

private:
    void Serve();
    void HandleConnection(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 that nothing listens on, so a connection to it is refused.
int RefusingPort();
