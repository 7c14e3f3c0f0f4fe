#include "platform/wayland/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";

QString NextToken() {
    static unsigned serial = 0;
    return QString("pelimond_screenshot_%1").arg(++serial);
}

}  // namespace

void PortalRequest::Start(QDBusConnection bus, const QString& interface, const QString& method,
                          const QVariantList& arguments, QVariantMap options, Done done,
                          QObject* parent) {
    auto* request = new PortalRequest(std::move(bus), std::move(done), parent);
    if (!request->bus_.isConnected()) return request->Answer({PortalOutcome::NoBus, {}, {}});
    request->Send(interface, method, arguments, std::move(options));
}

std::optional<PortalAnswer> PortalRequest::Wait(const QString& interface, const QString& method,
                                                const QVariantList& arguments, QVariantMap options,
                                                std::chrono::milliseconds limit) {
    std::optional<PortalAnswer> answer;
    QEventLoop loop;
    // Gone before the loop and the answer, it takes a request still waiting with it.
    QObject unanswered;
    Start(
        QDBusConnection::sessionBus(), interface, method, arguments, std::move(options),
        [&](const PortalAnswer& given) {
            answer = given;
            loop.quit();
        },
        &unanswered);
    if (!answer) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return answer;
}

PortalRequest::PortalRequest(QDBusConnection bus, Done done, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      done_(std::move(done)),
      portalWatcher_(kPortalService, bus_, QDBusServiceWatcher::WatchForUnregistration) {
    connect(&portalWatcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        Answer({PortalOutcome::PortalGone, {}, {}});
    });
}

// The answer can come before the call returns, so the request listens first.
void PortalRequest::Send(const QString& interface, const QString& method,
                         const QVariantList& arguments, QVariantMap options) {
    const QString token = NextToken();
    options.insert("handle_token", token);
    Listen(ResponsePath(bus_.baseService(), token));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
    call.setArguments(arguments + QVariantList{options});
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                Accepted(*finished);
            });
}

void PortalRequest::Listen(const QString& path) {
    if (!listenedPath_.isEmpty())
        bus_.disconnect(kPortalService, listenedPath_, kRequestInterface, "Response", this,
                        SLOT(responded(uint, QVariantMap)));
    listenedPath_ = path;
    bus_.connect(kPortalService, path, kRequestInterface, "Response", this,
                 SLOT(responded(uint, QVariantMap)));
}

// An older portal answers at a path of its own choosing, which it returns.
void PortalRequest::Accepted(QDBusPendingCallWatcher& call) {
    const QDBusPendingReply<QDBusObjectPath> reply = call;
    if (reply.isError()) return Answer({PortalOutcome::Refused, {}, reply.error()});
    const QString path = reply.value().path();
    if (path != listenedPath_) Listen(path);
}

void PortalRequest::responded(uint code, const QVariantMap& results) {
    Answer({OutcomeOfResponse(code), results, {}});
}

void PortalRequest::Answer(PortalAnswer answer) {
    if (!done_) return;
    const Done done = std::exchange(done_, {});
    deleteLater();
    done(answer);
}
