#pragma once

#include "platform/CaptureBackend.h"

#include <string>
#include <vector>

// The capture back end of a Wayland session that offers no way to capture: every
// request fails with a message that names what is missing, so that no black picture is
// ever taken for a shot.
class UnavailableCaptureBackend : public CaptureBackend {
public:
    // What each of the back ends would have needed, in words for the user.
    explicit UnavailableCaptureBackend(const std::vector<std::string>& needs);

    const std::string& Message() const { return message_; }

    bool Offers(CaptureMode mode) const override;
    void Settle(std::chrono::milliseconds time) override;
    void CaptureDesktop(CaptureDone done) override;
    void CaptureWindow(const WindowTarget& window, CaptureDone done) override;
    WindowTarget WindowInFront() const override;
    WindowTarget TargetOf(QWindow& ownWindow) const override;
    WindowTarget DesktopTarget() const override;
    void ActivateWindow(const WindowTarget& window) override;
    // Picks the whole desktop at once: the capture that follows says what is missing.
    std::unique_ptr<PickSession> StartPick(PickListener& listener) override;

private:
    std::string message_;
};
