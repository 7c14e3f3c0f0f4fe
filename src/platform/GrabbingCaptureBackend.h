#pragma once

#include "platform/CaptureBackend.h"
#include "platform/PointerGrab.h"
#include "platform/ScreenSource.h"
#include "platform/WindowSystem.h"

// The capture back end of a desktop whose windows can be listed and whose screen any
// program may read, with a pointer a program can hold for itself, as on X11: every
// mode is offered (a pick holds the pointer, it needs no overlay) and every request
// completes at once. Works on the services it is given, which outlive it.
class GrabbingCaptureBackend : public CaptureBackend {
public:
    GrabbingCaptureBackend(WindowSystem& windows, ScreenSource& screen, PointerGrabber& pointer);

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
    CaptureResult ShotOfWindow(WindowHandle window);

    WindowSystem& windows_;
    ScreenSource& screen_;
    PointerGrabber& pointer_;
};
