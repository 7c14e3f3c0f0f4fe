/*
 * Answers HTTP requests on a loopback socket from one background thread, which also runs the
 * test's handler, so a second client queues until the first is done. Shutdown uses both a flag and
 * a pipe: the flag ends loops, and the pipe wakes a thread blocked in poll. The stop byte is never
 * read, so the pipe stays readable for every later wait too. The recorded requests are shared with
 * the test's thread under a mutex.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <stdexcept>

namespace {

// Checked before each read of up to 4096 bytes, so a head can end up to 4095 bytes above it.
constexpr size_t kMaxRequestHead = 64 * 1024;
// Applies to each wait for more bytes, not to the head as a whole.
constexpr int kRequestReadMs = 5000;
constexpr int kSendTimeoutSeconds = 5;

int ListenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below finds out which.
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 16) != 0) {
        close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Waits for one of the two descriptors to become readable; the index of the first that
// did, or -1 when the time ran out.
int WaitReadable(int first, int second, int timeoutMs) {
    pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    if (ready <= 0) return -1;
    // Any event counts, hangup and error included, so that the caller's next recv reports them. If
    // both descriptors are ready, the first wins.
    return (fds[0].revents != 0) ? 0 : 1;
}

// Returns whatever has arrived when the blank line, the size limit, a timeout, a stop or the
// client's close ends the loop. Body bytes that came in the same read as the blank line stay in
// the string.
std::string ReadRequestHead(int fd, int stopFd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
        if (WaitReadable(fd, stopFd, kRequestReadMs) != 0) break;
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, static_cast<size_t>(got));
    }
    return head;
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 407:
            return "Proxy Authentication Required";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

// For "GET /update/pmds/5 HTTP/1.0" the spaces are at 3 and 18, which gives 14 characters from
// position 4. Without a second space the rest of the request is returned, without any space an
// empty string.
std::string TestHttpServer::Connection::Path() const {
    const size_t start = request_.find(' ');
    if (start == std::string::npos) return {};
    const size_t end = request_.find(' ', start + 1);
    return request_.substr(start + 1, end == std::string::npos ? end : end - start - 1);
}

bool TestHttpServer::Connection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (stopping_) return false;
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error instead of a SIGPIPE that would end the test process.
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool TestHttpServer::Connection::WaitForClientToClose(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    while (!stopping_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const int ready = WaitReadable(fd_, stopFd_, static_cast<int>(left.count()));
        if (ready != 0) return false;
        // Bytes the client still sends are dropped; end of stream or an error counts as closed.
        const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) return true;
    }
    return false;
}

TestHttpServer::TestHttpServer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = ListenOnLoopback(port_);
    if (pipe2(stopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // Started last, because Serve() uses the listening socket and the pipe at once.
    thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer() {
    // The flag is set before the byte is written, so a thread woken by the pipe already sees it.
    // The descriptors are closed only after the join, as the thread uses them until then.
    stopping_ = true;
    const char stop = 's';
    (void)!write(stopPipe_[1], &stop, 1);
    thread_.join();
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

std::string TestHttpServer::BaseAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> TestHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string TestHttpServer::Response(int status, std::string_view body,
                                     std::string_view extraHeaders) {
    std::string response = "HTTP/1.0 " + std::to_string(status) + " " + ReasonPhrase(status) +
                           "\r\nContent-Type: text/plain\r\n";
    if (status != 204) response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    // Each extra header must bring its own "\r\n"; the next line adds the blank line that ends the
    // head.
    response += extraHeaders;
    response += "\r\n";
    response += body;
    return response;
}

void TestHttpServer::Serve() {
    while (!stopping_) {
        if (WaitReadable(listenFd_, stopPipe_[0], -1) != 0) return;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        HandleConnection(fd);
        close(fd);
    }
}

void TestHttpServer::HandleConnection(int fd) {
    timeval sendTimeout{kSendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    std::string request = ReadRequestHead(fd, stopPipe_[0]);
    {
        // Recorded before the handler runs, so a client that has its answer finds its request in
        // Requests(). The lock is released first, so Requests() does not block while a handler
        // waits.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    Connection connection(fd, std::move(request), stopping_, stopPipe_[0]);
    handler_(connection);
}

int RefusingPort() {
    int port = 0;
    const int fd = ListenOnLoopback(port);
    close(fd);  // the port is free again, and nothing listens there
    return port;
}
