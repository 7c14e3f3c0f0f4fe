/*
 * Both ends of a one-message exchange over a Unix stream socket, between a second start of the
 * program and the running instance. On the server end a notifier on the listening descriptor leads
 * to Accept, which passes each connection to Adopt; that checks the peer's user and wraps the
 * descriptor in a QLocalSocket, whose bytes ReadMessage classifies until it can emit Requested and
 * reply. SendHandOverRequest is the client end: it blocks its caller, with one deadline shared by
 * connecting and waiting for the reply.
 */
#include "platform/HandOverChannel.h"

#include "platform/FileDescriptor.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

namespace {

constexpr int kClientTimeoutMs = 2000;
constexpr int kListenBacklog = 50;
// How long accepting rests when the process has no descriptor to spare.
constexpr int kAcceptRetryMs = 100;
constexpr std::chrono::milliseconds kConnectRetry{20};

std::string SocketPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// Empty when the path and its terminating zero do not fit: sun_path holds 108 bytes on Linux, so
// 107 characters pass and 108 do not. The copy of size() + 1 bytes relies on this check.
std::optional<sockaddr_un> AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// The kernel supplies these credentials, so nothing the client sends can change them. A failed
// query counts as another user.
bool PeerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == getuid();
}

bool OutOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// A connection to the socket, trying again while it is missing or nobody listens yet
// (a first start that has the lock is still on its way to listening), until the deadline.
int ConnectBefore(const sockaddr_un& address, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        // Each try needs a fresh socket, since the state of one whose connect failed is
        // unspecified.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return -1;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        close(fd);
        // Gives up when the pause would pass the deadline: with 15 ms left, the 20 ms no longer
        // fit.
        if ((error != ENOENT && error != ECONNREFUSED) ||
            std::chrono::steady_clock::now() + kConnectRetry > deadline)
            return -1;
        std::this_thread::sleep_for(kConnectRetry);
    }
}

}  // namespace

HandOverServer::HandOverServer(QObject* parent) : QObject(parent) {}

HandOverServer::~HandOverServer() {
    if (listenFd_ < 0) return;
    // The notifier must go before the descriptor it watches is closed; left to the QObject base as
    // a child, it would go after.
    delete notifier_;
    close(listenFd_);
    unlink(path_.c_str());
}

bool HandOverServer::Listen(const std::string& folder, const std::string& name) {
    const std::string path = SocketPath(folder, name);
    const auto address = AddressOf(path);
    if (!address) {
        error_ = "the path " + path + " is too long for a socket";
        return false;
    }
    // unlink removes a link itself, never what it points to, and no folder.
    unlink(path.c_str());
    // Non-blocking, so that the loop in Accept ends once the queue is empty instead of stalling
    // the event loop.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The order matters: bind creates the file, chmod narrows it to the owner, and only then does
    // listen let clients connect.
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(fd, kListenBacklog) != 0) {
        error_ = path + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    listenFd_ = fd;
    path_ = path;
    notifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &HandOverServer::Accept);
    return true;
}

std::string HandOverServer::ListenError() const { return error_; }

void HandOverServer::Accept() {
    while (true) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            Adopt(fd);
        } else if (OutOfDescriptors(errno)) {
            RestAccepting();
            return;
        } else if (errno != EINTR && errno != ECONNABORTED) {
            return;  // nothing more waiting
        }
    }
}

// The listening socket stays; accepting goes on once descriptors are free again, as
// the clients that hold them are dropped.
void HandOverServer::RestAccepting() {
    // A waiting connection keeps the socket readable, so an enabled notifier would fire over and
    // over without progress.
    notifier_->setEnabled(false);
    QTimer::singleShot(kAcceptRetryMs, this, [this] { notifier_->setEnabled(true); });
}

void HandOverServer::Adopt(int fd) {
    if (!PeerIsSameUser(fd)) {
        close(fd);
        return;
    }
    auto* client = new QLocalSocket(this);
    // From success on, the QLocalSocket owns the descriptor and closes it; before that, each way
    // out must close it here.
    if (!client->setSocketDescriptor(fd)) {
        close(fd);
        delete client;
        return;
    }
    // Deletion is deferred because ReadMessage may still be using the client when its abort or
    // disconnectFromServer emits this signal.
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    // A client that never finishes its message is dropped after a while.
    QTimer::singleShot(kClientTimeoutMs, client, [client] { client->abort(); });
    connect(client, &QLocalSocket::readyRead, this, [this, client] { ReadMessage(client); });
    // Bytes that came in before readyRead was connected might bring no further signal.
    if (client->bytesAvailable() > 0) ReadMessage(client);
}

void HandOverServer::ReadMessage(QLocalSocket* client) {
    // Looks at no more than one byte past the message, whatever the client sends.
    const qint64 enough = static_cast<qint64>(LongestHandOverMessage()) + 1;
    // peek leaves the bytes buffered, so a later call sees the message from its start: "sho" stays
    // as Incomplete, then "show\n" is Complete.
    const std::string received = client->peek(enough).toStdString();
    switch (ClassifyHandOverMessage(received)) {
        case MessageState::Incomplete:
            return;
        case MessageState::Invalid:
            client->abort();
            return;
        case MessageState::Complete:
            client->readAll();
            emit Requested(HandOverRequestOf(received));
            client->write(kHandledReply);
            client->flush();
            client->disconnectFromServer();
            return;
    }
}

HandOverResult SendHandOverRequest(const std::string& folder, const std::string& name,
                                   HandOverRequest request, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto address = AddressOf(SocketPath(folder, name));
    if (!address) return HandOverResult::NoInstance;
    const FileDescriptor fd(ConnectBefore(*address, deadline));
    if (fd.Get() < 0) return HandOverResult::NoInstance;
    const char* message = HandOverMessageOf(request);
    const size_t length = std::strlen(message);
    // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that could end the
    // process.
    if (send(fd.Get(), message, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length))
        return HandOverResult::NoAnswer;

    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd waiting{fd.Get(), POLLIN, 0};
    // Past the deadline the remainder is negative, which poll would take as no time limit; 0 only
    // looks once.
    if (poll(&waiting, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0)
        return HandOverResult::NoAnswer;
    // Zero-filled and one byte longer than recv may fill, so strcmp finds an end.
    char reply[sizeof kHandledReply] = {};
    const ssize_t got = recv(fd.Get(), reply, sizeof reply - 1, 0);
    return got > 0 && std::strcmp(reply, kHandledReply) == 0 ? HandOverResult::Handled
                                                             : HandOverResult::NoAnswer;
}
