#include "platform/wayland/KWinScreenShot.h"

#include "platform/FileDescriptor.h"
#include "platform/wayland/KWinRawPicture.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <cerrno>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString kInterface = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString kNotGrantedError = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");

// How long KWin may leave the pipe silent before the shot counts as failed: KWin writes a
// 4K shot in a fraction of a second, so only a KWin that hangs reaches it.
constexpr int kPipeSilenceLimitMs = 10000;

// Everything written into the pipe until KWin closes its end.
std::vector<uint8_t> ReadUntilClosed(int fd) {
    std::vector<uint8_t> bytes;
    size_t used = 0;
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, kPipeSilenceLimitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) throw std::runtime_error("KWin did not send the screen shot");
        if (bytes.size() - used < 65536) bytes.resize(used + (size_t{1} << 20));
        const ssize_t got = read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error("the screen shot could not be read from KWin");
        if (got == 0) break;
        used += size_t(got);
    }
    bytes.resize(used);
    return bytes;
}

KWinPixelLayout LayoutOf(const QVariantMap& reply) {
    return {reply.value(QStringLiteral("format")).toUInt(),
            reply.value(QStringLiteral("width")).toUInt(),
            reply.value(QStringLiteral("height")).toUInt(),
            reply.value(QStringLiteral("stride")).toUInt()};
}

QDBusMessage ShotMessage(const QString& method, const QVariantList& leadingArguments,
                         QVariantMap options, int pipeWriteEnd) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    options.insert(QStringLiteral("include-cursor"), false);
    options.insert(QStringLiteral("native-resolution"), true);
    message.setArguments(
        leadingArguments +
        QVariantList{options, QVariant::fromValue(QDBusUnixFileDescriptor(pipeWriteEnd))});
    return message;
}

struct ShotReply {
    QVariantMap layout;
    QDBusError error;
};

// Sends the call and waits for KWin's answer. The message and the pending call each hold a
// copy of the pipe's write end: both are gone on return, so the pipe ends when KWin's does.
ShotReply Call(QDBusMessage message) {
    QDBusPendingReply<QVariantMap> reply = QDBusConnection::sessionBus().asyncCall(message);
    message = QDBusMessage();
    reply.waitForFinished();
    if (reply.isError()) return {{}, reply.error()};
    return {reply.value(), {}};
}

std::string FailureOf(const QDBusError& error) {
    if (error.name() == kNotGrantedError)
        return "KWin takes screen shots only for programs that are installed with their desktop "
               "file, and this copy of the program has none: install the program, or run the "
               "installed one.";
    return "KWin refused the screen shot: " + error.message().toStdString();
}

}  // namespace

bool KWinScreenShot::Available() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kService)) return false;
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    const QDBusMessage reply = bus.call(introspect);
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).toString().contains(kInterface);
}

CaptureResult KWinScreenShot::Workspace() const {
    return Shoot(QStringLiteral("CaptureWorkspace"), {}, {});
}

CaptureResult KWinScreenShot::Area(const Rect& area) const {
    return Shoot(QStringLiteral("CaptureArea"),
                 {area.Left, area.Top, uint(area.Width()), uint(area.Height())}, {});
}

CaptureResult KWinScreenShot::Shoot(const QString& method, const QVariantList& leadingArguments,
                                    const QVariantMap& options) const {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return CaptureResult::Failure("no pipe for the screen shot");
    const FileDescriptor readEnd(ends[0]);
    // Read while KWin writes, whether it answers the call before the pixels or after.
    auto pixels = std::async(std::launch::async, ReadUntilClosed, readEnd.Get());
    const ShotReply answer = [&] {
        const FileDescriptor writeEnd(ends[1]);
        return Call(ShotMessage(method, leadingArguments, options, writeEnd.Get()));
    }();
    if (answer.error.isValid()) {
        pixels.wait();  // KWin closes its end of the pipe when it refuses
        return CaptureResult::Failure(FailureOf(answer.error));
    }
    try {
        const std::vector<uint8_t> bytes = pixels.get();
        return CaptureResult::Shot(PictureFromKWinPixels(LayoutOf(answer.layout), bytes));
    } catch (const std::exception& error) {
        return CaptureResult::Failure(error.what());
    }
}
