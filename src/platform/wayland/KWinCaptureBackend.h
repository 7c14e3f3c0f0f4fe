#pragma once

#include "platform/CaptureBackend.h"
#include "platform/wayland/KWinScreenShot.h"

#include <QString>
#include <vector>

// Captures on KDE Plasma's Wayland desktop: pictures from KWin's screen shot service, the
// windows and the focus from a KWin script.
class KWinCaptureBackend : public CaptureBackend {
public:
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
    CaptureResult ShotOfFrame(const Rect& frame, const Rect& desktop) const;
    // The target that stands for the KWin window of this id, the same for the same id.
    WindowTarget TargetOfWindow(const QString& uuid) const;
    // The KWin id of a window target; empty for the desktop and our own windows.
    QString UuidOf(const WindowTarget& window) const;

    KWinScreenShot shot_;
    mutable std::vector<QString> uuids_;  // a window target's token indexes this
};
