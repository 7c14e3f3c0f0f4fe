#pragma once

#include "platform/CaptureBackend.h"

#include <QObject>

// Captures through the desktop portal, on desktops that let ordinary programs see
// neither the screen nor a list of windows (GNOME Shell among them): the whole desktop
// without asking, and a window through the portal's own dialog, where the user chooses
// it. So the window in front and a picked window are both the window chosen there, and
// no title can be shown while picking.
class PortalCaptureBackend : public CaptureBackend {
public:
    PortalCaptureBackend();

    bool Offers(CaptureMode mode) const override;
    void Settle(std::chrono::milliseconds time) override;
    void CaptureDesktop(CaptureDone done) override;
    void CaptureWindow(const WindowTarget& window, CaptureDone done) override;
    WindowTarget WindowInFront() const override;
    WindowTarget TargetOf(QWindow& ownWindow) const override;
    WindowTarget DesktopTarget() const override;
    void ActivateWindow(const WindowTarget& window) override;
    std::unique_ptr<PickSession> StartPick(PickListener& listener) override;

private:
    void Request(bool interactive, CaptureDone done);

    QObject requests_;  // the unanswered requests; they never answer once it is gone
};
