/*
 * Carries one screenshot call to the desktop portal over D-Bus and turns the later Response signal
 * into a CaptureResult. The constructor listens at a predicted path and then sends; the call's own
 * reply only confirms or corrects that path, and the picture comes with the signal. A failed call,
 * a response and a portal that leaves the bus all end in Answer, where the first one wins and the
 * rest are dropped.
 */
#include "platform/wayland/PortalScreenshotRequest.h"

#include "platform/wayland/PortalPictureFile.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>

namespace {

constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kScreenshotInterface[] = "org.freedesktop.portal.Screenshot";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";

// The codes of a Response: anything but these two means the portal gave up.
constexpr uint kResponseSuccess = 0;
constexpr uint kResponseCancelled = 1;

// The serial keeps the response paths of requests on one connection apart: the first token is
// pelimond_screenshot_1, the next pelimond_screenshot_2.
QString NextToken() {
    static unsigned serial = 0;
    return QString("pelimond_screenshot_%1").arg(++serial);
}

std::string CallFailure(const QDBusError& error) {
    switch (error.type()) {
        case QDBusError::ServiceUnknown:
            return "No desktop portal answers on the session bus: xdg-desktop-portal is not "
                   "installed or not running.";
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownMethod:
        case QDBusError::UnknownObject:
            return "The desktop portal cannot take screenshots: no portal back end for this "
                   "desktop (such as xdg-desktop-portal-gnome) offers them.";
        default:
            return "The desktop portal refused the screenshot: " + error.message().toStdString();
    }
}

CaptureResult ResultOf(uint code, const QVariantMap& results) {
    if (code == kResponseCancelled) return CaptureResult::Failure("The screenshot was cancelled.");
    if (code != kResponseSuccess)
        return CaptureResult::Failure("The desktop did not allow the screenshot.");
    // A missing uri becomes an empty QUrl, which is not a local file and so ends in the failure
    // below instead of an attempt to read a picture.
    const QUrl uri(results.value("uri").toString());
    if (!uri.isLocalFile())
        return CaptureResult::Failure("The desktop portal answered with no picture file (" +
                                      uri.toString().toStdString() + ").");
    return TakePortalPicture(uri.toLocalFile().toStdString());
}

}  // namespace

PortalScreenshotRequest::PortalScreenshotRequest(QDBusConnection bus, bool interactive,
                                                 CaptureDone done, QObject* parent)
    : QObject(parent),
      bus_(std::move(bus)),
      done_(std::move(done)),
      token_(NextToken()),
      portalWatcher_(kPortalService, bus_, QDBusServiceWatcher::WatchForUnregistration) {
    // Without this watch, a portal that died after accepting the call would leave the caller
    // waiting for a Response that nobody sends.
    connect(&portalWatcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        Answer(CaptureResult::Failure("The desktop portal ended before it answered."));
    });
    if (!bus_.isConnected()) {
        // Here done runs before the constructor has returned, so a caller must not rely on already
        // holding the pointer; the object stays until the event loop handles its deletion.
        Answer(
            CaptureResult::Failure("There is no D-Bus session bus to reach the desktop portal."));
        return;
    }
    Send(interactive);
}

// The portal builds the same path from the caller's name and token: ":1.42" with token "t" gives
// /org/freedesktop/portal/desktop/request/1_42/t.
QString PortalScreenshotRequest::ResponsePath(const QString& uniqueName, const QString& token) {
    QString sender = uniqueName.mid(uniqueName.startsWith(':') ? 1 : 0);
    sender.replace('.', '_');
    return QString("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// The answer can come before the call returns, so the request listens first.
void PortalScreenshotRequest::Send(bool interactive) {
    Listen(ResponsePath(bus_.baseService(), token_));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath,
                                                       kScreenshotInterface, "Screenshot");
    // The handle_token is what makes the portal answer at the path listened to above; without it
    // the portal would pick a token itself.
    const QVariantMap options{
        {"handle_token", token_}, {"interactive", interactive}, {"modal", true}};
    call << QString() << options;
    // The watcher is a child of this request, so deleting the request early also drops the pending
    // reply and its callback.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                Accepted(*finished);
            });
}

void PortalScreenshotRequest::Listen(const QString& path) {
    // One subscription at a time. SLOT is matched as text at run time, so renaming the slot or
    // changing its parameters still compiles but no Response would arrive.
    if (!listenedPath_.isEmpty())
        bus_.disconnect(kPortalService, listenedPath_, kRequestInterface, "Response", this,
                        SLOT(responded(uint, QVariantMap)));
    listenedPath_ = path;
    bus_.connect(kPortalService, path, kRequestInterface, "Response", this,
                 SLOT(responded(uint, QVariantMap)));
}

// An older portal answers at a path of its own choosing, which it returns.
void PortalScreenshotRequest::Accepted(QDBusPendingCallWatcher& call) {
    const QDBusPendingReply<QDBusObjectPath> reply = call;
    if (reply.isError()) return Answer(CaptureResult::Failure(CallFailure(reply.error())));
    const QString path = reply.value().path();
    if (path != listenedPath_) Listen(path);
}

void PortalScreenshotRequest::responded(uint code, const QVariantMap& results) {
    Answer(ResultOf(code, results));
}

void PortalScreenshotRequest::Answer(CaptureResult result) {
    if (!done_) return;
    // Emptying done_ before the call makes an ending that arrives from within done return at the
    // test above. The deletion is deferred because a slot or lambda of this object is still
    // running.
    const CaptureDone done = std::exchange(done_, {});
    deleteLater();
    done(std::move(result));
}
