#include "platform/GrabbingCaptureBackend.h"

#include "platform/PointerPick.h"
#include "platform/ScreenShot.h"

#include <exception>

namespace {

WindowHandle HandleIn(const WindowTarget& target) {
    return static_cast<WindowHandle>(target.Token());
}

// Runs a shot; an error on the way (a picture too large to hold, a screen the program
// cannot read) ends the request as failed, with the error's words.
template <typename Shot>
void Complete(const CaptureDone& done, Shot shot) {
    CaptureResult result;
    try {
        result = shot();
    } catch (const std::exception& error) {
        result = CaptureResult::Failure(error.what());
    }
    done(std::move(result));
}

// A pick for as long as the pointer is held.
class GrabbedPick : public PickSession {
public:
    GrabbedPick(const WindowSystem& windows, PickListener& listener) : pick_(windows, listener) {}
    void Hold(std::unique_ptr<PointerGrab> grab) { grab_ = std::move(grab); }
    PointerPick& Pick() { return pick_; }

private:
    PointerPick pick_;
    std::unique_ptr<PointerGrab> grab_;  // released before the pick goes
};

}  // namespace

GrabbingCaptureBackend::GrabbingCaptureBackend(WindowSystem& windows, ScreenSource& screen,
                                               PointerGrabber& pointer)
    : windows_(windows), screen_(screen), pointer_(pointer) {}

bool GrabbingCaptureBackend::Offers(CaptureMode mode) const {
    return mode != CaptureMode::PickOverlay;  // the pointer grab picks
}

void GrabbingCaptureBackend::Settle(std::chrono::milliseconds time) { screen_.Settle(time); }

void GrabbingCaptureBackend::CaptureDesktop(CaptureDone done) {
    Complete(done, [this] { return CaptureResult::Shot(ScreenShot(screen_, windows_)); });
}

void GrabbingCaptureBackend::CaptureWindow(const WindowTarget& window, CaptureDone done) {
    Complete(done, [this, handle = HandleIn(window)] { return ShotOfWindow(handle); });
}

CaptureResult GrabbingCaptureBackend::ShotOfWindow(WindowHandle window) {
    if (!windows_.WindowExists(window)) return CaptureResult::Gone();
    ScreenShot shot(screen_, windows_, window);
    // Gone right after the check, the window gave no rectangle: the same as gone before.
    if (shot.Empty() && !windows_.WindowExists(window)) return CaptureResult::Gone();
    return CaptureResult::Shot(std::move(shot));
}

WindowTarget GrabbingCaptureBackend::WindowInFront() const {
    return WindowTarget(windows_.ForegroundWindow());
}

WindowTarget GrabbingCaptureBackend::TargetOf(QWindow& ownWindow) const {
    return WindowTarget(windows_.HandleOf(ownWindow));
}

WindowTarget GrabbingCaptureBackend::DesktopTarget() const {
    return WindowTarget(windows_.DesktopWindow());
}

void GrabbingCaptureBackend::ActivateWindow(const WindowTarget& window) {
    windows_.ActivateWindow(HandleIn(window));
}

std::unique_ptr<PickSession> GrabbingCaptureBackend::StartPick(PickListener& listener) {
    auto session = std::make_unique<GrabbedPick>(windows_, listener);
    PointerPick& pick = session->Pick();
    auto grab = pointer_.Grab([&pick](PickEvent event, Point point) { pick.Handle(event, point); });
    if (!grab) return nullptr;
    session->Hold(std::move(grab));
    return session;
}
