#include "platform/HandOverChannel.h"

#include "platform/FileDescriptor.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cstring>

namespace {

constexpr int kClientTimeoutMs = 2000;

std::string SocketPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

bool PeerIsSameUser(const QLocalSocket* client) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(static_cast<int>(client->socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                      &credentials, &length) == 0 &&
           credentials.uid == getuid();
}

}  // namespace

HandOverServer::HandOverServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &HandOverServer::Accept);
}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::Listen(const std::string& folder, const std::string& name) {
    const QString path = QString::fromStdString(SocketPath(folder, name));
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

std::string HandOverServer::ListenError() const { return server_->errorString().toStdString(); }

void HandOverServer::Accept() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        if (!PeerIsSameUser(client)) {
            client->abort();
            continue;
        }
        // A client that never finishes its message is dropped after a while.
        QTimer::singleShot(kClientTimeoutMs, client, [client] { client->abort(); });
        connect(client, &QLocalSocket::readyRead, this, [this, client] { ReadMessage(client); });
        if (client->bytesAvailable() > 0) ReadMessage(client);
    }
}

void HandOverServer::ReadMessage(QLocalSocket* client) {
    // Looks at no more than one byte past the message, whatever the client sends.
    const qint64 enough = static_cast<qint64>(std::strlen(kShowWindowMessage)) + 1;
    switch (ClassifyHandOverMessage(client->peek(enough).toStdString())) {
        case MessageState::Incomplete:
            return;
        case MessageState::Invalid:
            client->abort();
            return;
        case MessageState::Complete:
            client->readAll();
            emit ShowRequested();
            client->write(kHandledReply);
            client->flush();
            client->disconnectFromServer();
            return;
    }
}

HandOverResult SendShowMessage(const std::string& folder, const std::string& name,
                               std::chrono::milliseconds timeout) {
    const std::string path = SocketPath(folder, name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return HandOverResult::NoInstance;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    FileDescriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0 ||
        connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return HandOverResult::NoInstance;
    const size_t length = std::strlen(kShowWindowMessage);
    if (send(fd.Get(), kShowWindowMessage, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length))
        return HandOverResult::NoAnswer;

    pollfd waiting{fd.Get(), POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(timeout.count())) <= 0) return HandOverResult::NoAnswer;
    char reply[sizeof kHandledReply] = {};
    const ssize_t got = recv(fd.Get(), reply, sizeof reply - 1, 0);
    return got > 0 && std::strcmp(reply, kHandledReply) == 0 ? HandOverResult::Handled
                                                             : HandOverResult::NoAnswer;
}
