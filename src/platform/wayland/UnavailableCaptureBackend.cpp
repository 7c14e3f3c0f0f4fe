/*
 * Both capture calls run their callback before they return, with the one message the constructor
 * put together.
 */
#include "platform/wayland/UnavailableCaptureBackend.h"

#include "platform/wayland/OwnWindowsSettle.h"

namespace {

constexpr uint64_t kDesktopToken = 1;

// The pick is over before this object exists, so it adds nothing to its base and only gives
// StartPick something to return.
class EndedPick : public PickSession {};

}  // namespace

UnavailableCaptureBackend::UnavailableCaptureBackend(const std::vector<std::string>& needs) {
    message_ = "No way to capture the screen was found in this Wayland session. ";
    message_ += "It needs one of these: ";
    // Needs of "A" and "B" read "A; or B", since the separator goes before each entry but the
    // first.
    for (size_t i = 0; i < needs.size(); ++i) message_ += (i == 0 ? "" : "; or ") + needs[i];
    message_ += ".";
}

bool UnavailableCaptureBackend::Offers(CaptureMode) const { return false; }

void UnavailableCaptureBackend::Settle(std::chrono::milliseconds time) { SettleOwnWindows(time); }

void UnavailableCaptureBackend::CaptureDesktop(CaptureDone done) {
    done(CaptureResult::Failure(message_));
}

void UnavailableCaptureBackend::CaptureWindow(const WindowTarget&, CaptureDone done) {
    done(CaptureResult::Failure(message_));
}

WindowTarget UnavailableCaptureBackend::WindowInFront() const { return {}; }

WindowTarget UnavailableCaptureBackend::TargetOf(QWindow&) const { return {}; }

WindowTarget UnavailableCaptureBackend::DesktopTarget() const {
    return WindowTarget(kDesktopToken);
}

void UnavailableCaptureBackend::ActivateWindow(const WindowTarget&) {}

std::unique_ptr<PickSession> UnavailableCaptureBackend::StartPick(PickListener& listener) {
    // The listener is called before StartPick returns, so it must not count on having the session
    // yet.
    listener.Picked(DesktopTarget());
    return std::make_unique<EndedPick>();
}
