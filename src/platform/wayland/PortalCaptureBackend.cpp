#include "platform/wayland/PortalCaptureBackend.h"

#include "platform/wayland/OwnWindowsSettle.h"
#include "platform/wayland/PortalScreenshotRequest.h"

#include <QDBusConnection>

namespace {

// The only windows this back end can name.
const WindowTarget kDesktop(1);
const WindowTarget kChosenInDialog(2);
// Differs from kChosenInDialog only in comparisons: capturing either one opens the dialog.
const WindowTarget kOwnWindow(3);

// A pick whose choice is left to the portal's dialog: it is over as soon as it starts.
class DialogPick : public PickSession {};

}  // namespace

PortalCaptureBackend::PortalCaptureBackend() = default;

bool PortalCaptureBackend::Offers(CaptureMode mode) const {
    return mode != CaptureMode::HoveredWindowTitle;
}

void PortalCaptureBackend::Settle(std::chrono::milliseconds time) { SettleOwnWindows(time); }

void PortalCaptureBackend::CaptureDesktop(CaptureDone done) { Request(false, std::move(done)); }

void PortalCaptureBackend::CaptureWindow(const WindowTarget& window, CaptureDone done) {
    Request(window != kDesktop, std::move(done));
}

WindowTarget PortalCaptureBackend::WindowInFront() const { return kChosenInDialog; }

WindowTarget PortalCaptureBackend::TargetOf(QWindow&) const { return kOwnWindow; }

WindowTarget PortalCaptureBackend::DesktopTarget() const { return kDesktop; }

// Does nothing: the fixed targets lead to no window that could be raised.
void PortalCaptureBackend::ActivateWindow(const WindowTarget&) {}

std::unique_ptr<PickSession> PortalCaptureBackend::StartPick(PickListener& listener) {
    // The listener hears of the pick before the caller holds the session, so it must not count on
    // having the returned pointer yet.
    listener.Picked(kChosenInDialog);
    return std::make_unique<DialogPick>();
}

void PortalCaptureBackend::Request(bool interactive, CaptureDone done) {
    RequestPortalScreenshot(QDBusConnection::sessionBus(), interactive, std::move(done),
                            &requests_);
}
