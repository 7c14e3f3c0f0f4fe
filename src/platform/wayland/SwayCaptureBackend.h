#pragma once

#include "platform/CaptureBackend.h"
#include "platform/wayland/SwayIpc.h"

// The capture back end of sway and other compositors that speak its IPC: the desktop
// through grim, the windows and their frames from the layout tree, a pick over our own
// overlay fed by the tree. Window targets are sway's container ids.
class SwayCaptureBackend : public CaptureBackend {
public:
    explicit SwayCaptureBackend(SwayIpc ipc);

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
    SwayIpc ipc_;
};
