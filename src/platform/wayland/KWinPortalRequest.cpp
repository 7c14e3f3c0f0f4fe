/*
 * Turns a portal call that is answered later by a signal into a blocking one. Call makes a token,
 * subscribes to the request path derived from it and sends the message, then runs the event loop
 * until Responded has stored the answer or the time is up.
 */
#include "platform/wayland/KWinPortalRequest.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
// The portal answers within a fraction of a second when no dialog is involved.
constexpr int kAnswerLimitMs = 10000;

QString NextToken() {
    static int requests = 0;
    // The process id keeps the tokens of running programs apart, the counter those of one
    // program's calls.
    return QStringLiteral("pmds%1_%2").arg(getpid()).arg(++requests);
}

QString RequestPath(const QString& token) {
    // The bus name ":1.42" loses its colon and becomes "1_42", since an element of an object path
    // may hold no dot.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

}  // namespace

std::optional<KWinPortalRequest::Answer> KWinPortalRequest::Call(const QString& interface,
                                                                 const QString& method,
                                                                 const QVariantList& arguments,
                                                                 QVariantMap options) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = NextToken();
    options.insert(QStringLiteral("handle_token"), token);
    KWinPortalRequest request;
    const QString path = RequestPath(token);
    const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
    const QString signal = QStringLiteral("Response");
    bus.connect(kService, path, requestInterface, signal, &request,
                SLOT(Responded(uint, QVariantMap)));
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, interface, method);
    message.setArguments(arguments + QVariantList{options});
    const QDBusMessage reply = bus.call(message);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(kAnswerLimitMs);
        // Other events of the program are handled here too, so its code can run before Call
        // returns. The timer also wakes the loop at the limit, where WaitForMoreEvents would
        // otherwise sleep on.
        while (!request.answer_ && limit.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    bus.disconnect(kService, path, requestInterface, signal, &request,
                   SLOT(Responded(uint, QVariantMap)));
    return request.answer_;
}

// The response code is stored whatever it is, so the caller must check it before using the
// results.
void KWinPortalRequest::Responded(uint response, const QVariantMap& results) {
    answer_ = Answer{response, results};
}
