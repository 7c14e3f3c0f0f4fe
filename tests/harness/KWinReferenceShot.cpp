// KWin's own shot of the whole desktop, for tests to hold ours against: asks KWin's
// screen shot service for the workspace without the cursor and writes what KWin sends to
// the file, after a line "WIDTH HEIGHT STRIDE FORMAT" of KWin's reply.
//
//   pmds-kwin-reference-shot FILE
//
// KWin grants the service only to a program with an installed desktop file; the tests
// install one for this program beside ours.
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QVariantMap>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    QCoreApplication application(argc, argv);
    int ends[2];
    if (pipe(ends) != 0) return 1;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureWorkspace"));
    call.setArguments({QVariantMap{{QStringLiteral("include-cursor"), false}},
                       QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))});
    close(ends[1]);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    call = QDBusMessage();  // its copy of the write end goes with it
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "%s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    const auto layout = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly)) return 1;
    out.write(QStringLiteral("%1 %2 %3 %4\n")
                  .arg(layout.value(QStringLiteral("width")).toUInt())
                  .arg(layout.value(QStringLiteral("height")).toUInt())
                  .arg(layout.value(QStringLiteral("stride")).toUInt())
                  .arg(layout.value(QStringLiteral("format")).toUInt())
                  .toLatin1());
    char buffer[1 << 16];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) out.write(buffer, got);
    return 0;
}
