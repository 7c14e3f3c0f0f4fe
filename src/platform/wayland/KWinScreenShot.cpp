#include "platform/wayland/KWinScreenShot.h"

#include "platform/FileDescriptor.h"
#include "platform/wayland/KWinPipeReader.h"
#include "platform/wayland/KWinRawPicture.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <memory>
#include <string>

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString kInterface = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString kNotGrantedError = QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized");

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
    auto writeEnd = std::make_unique<FileDescriptor>(ends[1]);
    try {
        // Reads while KWin writes, whether it answers the call before the pixels or after.
        KWinPipeReader pixels(ends[0]);
        const ShotReply answer =
            Call(ShotMessage(method, leadingArguments, options, writeEnd->Get()));
        writeEnd.reset();  // the pipe ends once KWin closes its copy
        if (answer.error.isValid()) return CaptureResult::Failure(FailureOf(answer.error));
        return CaptureResult::Shot(PictureFromKWinPixels(LayoutOf(answer.layout), pixels.Take()));
    } catch (const std::exception& error) {
        return CaptureResult::Failure(error.what());
    }
}
