#include "platform/wayland/PortalScreenshotRequest.h"

#include "platform/wayland/PortalPictureFile.h"
#include "platform/wayland/PortalRequest.h"

#include <QUrl>

namespace {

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

std::string FailureOf(const PortalAnswer& answer) {
    switch (answer.outcome) {
        case PortalOutcome::Cancelled:
            return "The screenshot was cancelled.";
        case PortalOutcome::NoBus:
            return "There is no D-Bus session bus to reach the desktop portal.";
        case PortalOutcome::Refused:
            return CallFailure(answer.error);
        case PortalOutcome::PortalGone:
            return "The desktop portal ended before it answered.";
        case PortalOutcome::Done:
        case PortalOutcome::Failed:
            break;
    }
    return "The desktop did not allow the screenshot.";
}

CaptureResult ResultOf(const PortalAnswer& answer) {
    if (answer.outcome != PortalOutcome::Done) return CaptureResult::Failure(FailureOf(answer));
    const QUrl uri(answer.results.value("uri").toString());
    if (!uri.isLocalFile())
        return CaptureResult::Failure("The desktop portal answered with no picture file (" +
                                      uri.toString().toStdString() + ").");
    return TakePortalPicture(uri.toLocalFile().toStdString());
}

}  // namespace

void RequestPortalScreenshot(QDBusConnection bus, bool interactive, CaptureDone done,
                             QObject* parent) {
    const QVariantMap options{{"interactive", interactive}, {"modal", true}};
    PortalRequest::Start(
        std::move(bus), "org.freedesktop.portal.Screenshot", "Screenshot", {QString()}, options,
        [done = std::move(done)](const PortalAnswer& answer) { done(ResultOf(answer)); }, parent);
}
