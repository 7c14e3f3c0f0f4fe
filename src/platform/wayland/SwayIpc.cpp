/*
 * Speaks sway's IPC protocol over its Unix socket, with one blocking connection for each request.
 * Request frames the message, sends it and reads one reply; RunCommand, Tree and Config build on
 * it and parse the returned JSON, each turning a failure into its own false or empty answer. The
 * object holds nothing but the path, so calls need no particular order.
 */
#include "platform/wayland/SwayIpc.h"

#include "platform/FileDescriptor.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <cstring>

namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr size_t kMagicLength = sizeof kMagic - 1;
// Six magic bytes without the terminator and two 32-bit numbers: 14 bytes in front of each
// payload, both ways.
constexpr size_t kHeaderLength = kMagicLength + 2 * sizeof(uint32_t);
// sway answers at once; a sway that hangs must not hang us for long.
constexpr time_t kReplyTimeoutSeconds = 5;

int ConnectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating null, so one that fills sun_path exactly is refused
    // too.
    if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The limit applies to each single send or receive, not to the whole exchange. It is set
    // before connecting so that a connect that blocks is bounded as well.
    const timeval timeout{kReplyTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed
        // socket an error here instead of a SIGPIPE that ends the process.
        const ssize_t n =
            send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

bool ReceiveAll(int fd, char* into, size_t length) {
    size_t got = 0;
    while (got < length) {
        const ssize_t n = recv(fd, into + got, length - got, 0);
        // Zero means that sway closed the connection: a reply cut short fails just like a timeout.
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

}  // namespace

SwayIpc::SwayIpc(std::string socketPath) : socketPath_(std::move(socketPath)) {}

std::optional<QByteArray> SwayIpc::Request(Message type, const QByteArray& payload) const {
    const FileDescriptor fd(ConnectTo(socketPath_));
    if (fd.Get() < 0) return std::nullopt;
    QByteArray message(kMagic, kMagicLength);
    // Payload length first, then the type, both in the machine's own byte order as the protocol
    // wants.
    const uint32_t header[2] = {uint32_t(payload.size()), uint32_t(type)};
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    message.append(payload);
    if (!SendAll(fd.Get(), message)) return std::nullopt;
    char replyHeader[kHeaderLength];
    if (!ReceiveAll(fd.Get(), replyHeader, kHeaderLength) ||
        std::memcmp(replyHeader, kMagic, kMagicLength) != 0)
        return std::nullopt;
    uint32_t lengthAndType[2];
    std::memcpy(lengthAndType, replyHeader + kMagicLength, sizeof lengthAndType);
    if (lengthAndType[1] != uint32_t(type)) return std::nullopt;
    QByteArray reply(static_cast<qsizetype>(lengthAndType[0]), Qt::Uninitialized);
    if (!ReceiveAll(fd.Get(), reply.data(), size_t(reply.size()))) return std::nullopt;
    return reply;
}

bool SwayIpc::RunCommand(const std::string& command) const {
    const auto reply = Request(Message::RunCommand, QByteArray::fromStdString(command));
    if (!reply) return false;
    // One string can hold several commands, and sway reports on each in an array. A reply that
    // does not parse gives an empty array and counts as failure.
    const QJsonArray results = QJsonDocument::fromJson(*reply).array();
    if (results.isEmpty()) return false;
    for (const auto& result : results)
        if (!result.toObject().value("success").toBool()) return false;
    return true;
}

QJsonObject SwayIpc::Tree() const {
    const auto reply = Request(Message::GetTree);
    return reply ? QJsonDocument::fromJson(*reply).object() : QJsonObject();
}

std::string SwayIpc::Config() const {
    const auto reply = Request(Message::GetConfig);
    if (!reply) return "";
    return QJsonDocument::fromJson(*reply).object().value("config").toString().toStdString();
}
