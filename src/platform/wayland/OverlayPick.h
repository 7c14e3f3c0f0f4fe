#pragma once

#include "core/Bitmap32.h"
#include "platform/PickSession.h"
#include "platform/wayland/PickCandidate.h"

#include <QImage>
#include <QRasterWindow>
#include <memory>
#include <vector>

// The pick of a desktop that lets no program hold the pointer: a frameless window of our
// own over the whole desktop shows the desktop as it was when the pick began, and its
// pointer events choose among the windows that the back end listed. Moving names the
// window under the pointer, the left button picks it (the whole desktop over no window),
// the right one cancels. Once picked or cancelled, it reports nothing more; the window
// goes with the session.
class OverlayPick : public PickSession, private QRasterWindow {
public:
    // `frozen` is the shot of `desktop`; `frontFirst` the windows, front-most first.
    OverlayPick(Bitmap32 frozen, const Rect& desktop, std::vector<PickCandidate> frontFirst,
                WindowTarget desktopTarget, PickListener& listener);
    ~OverlayPick() override;

    // The overlay as a window of the toolkit, for tests that drive it.
    QWindow& Window() { return *this; }

private:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    Point DesktopPoint(const QMouseEvent& event) const;
    void HoverAt(Point point);

    Bitmap32 frozenPixels_;
    QImage frozen_;  // over frozenPixels_, no copy
    Rect desktop_;
    std::vector<PickCandidate> candidates_;
    WindowTarget desktopTarget_;
    PickListener& listener_;
    const PickCandidate* hovered_ = nullptr;
    bool hoveredKnown_ = false;
    bool ended_ = false;
};
