/*
 * Shows the frozen desktop in a window of our own and turns mouse events into calls to the
 * listener. Event positions are shifted into desktop coordinates and looked up in the candidate
 * list, both while the pointer moves and when a button is released. The list does not change after
 * construction, so pointers into it stay good, and ended_ closes the pick after its one outcome.
 */
#include "platform/wayland/OverlayPick.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

// frozen_ takes its pointer and size from frozenPixels_, because the parameter has been moved from
// by then. Members are set up in the order of the class, so frozenPixels_ must stay declared
// before frozen_.
OverlayPick::OverlayPick(Bitmap32 frozen, const Rect& desktop,
                         std::vector<PickCandidate> frontFirst, WindowTarget desktopTarget,
                         PickListener& listener)
    : frozenPixels_(std::move(frozen)),
      frozen_(reinterpret_cast<const uchar*>(frozenPixels_.Bits()), frozenPixels_.Width(),
              frozenPixels_.Height(), QImage::Format_RGB32),
      desktop_(desktop),
      candidates_(std::move(frontFirst)),
      desktopTarget_(desktopTarget),
      listener_(listener) {
    setObjectName("PickOverlay");
    setTitle("Pick a window");
    setCursor(Qt::CrossCursor);
    const QRect geometry(desktop_.Left, desktop_.Top, static_cast<int>(desktop_.Width()),
                         static_cast<int>(desktop_.Height()));
    // Under XWayland the window manager would place a window of ours where it likes: the
    // overlay keeps out of its hands and lies where it is put, above every window. A
    // compositor's own client gets the whole output as a full-screen window.
    if (QGuiApplication::platformName() == "xcb") {
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint);
        setGeometry(geometry);
        show();
    } else {
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(geometry);
        showFullScreen();
    }
    requestActivate();
}

OverlayPick::~OverlayPick() = default;

void OverlayPick::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), frozen_);
}

// With a monitor left of the main one, desktop_.Left may be -1920: local x 100 is then desktop x
// -1820.
Point OverlayPick::DesktopPoint(const QMouseEvent& event) const {
    const QPoint local = event.position().toPoint();
    return {desktop_.Left + local.x(), desktop_.Top + local.y()};
}

// Reports only changes. A null hovered_ means both "no move yet" and "over the bare desktop";
// hoveredKnown_ tells them apart, so that a first move over the bare desktop still reports an
// empty title.
void OverlayPick::HoverAt(Point point) {
    const PickCandidate* under = CandidateAt(candidates_, point);
    if (hoveredKnown_ && under == hovered_) return;
    hovered_ = under;
    hoveredKnown_ = true;
    listener_.Hovered(under ? under->title : "");
}

void OverlayPick::mouseMoveEvent(QMouseEvent* event) {
    if (!ended_) HoverAt(DesktopPoint(*event));
}

// A press decides nothing: the outcome comes with the release.
void OverlayPick::mousePressEvent(QMouseEvent* event) { event->accept(); }

void OverlayPick::mouseReleaseEvent(QMouseEvent* event) {
    if (ended_) return;
    if (event->button() == Qt::LeftButton) {
        // Set before the listener is called, so that events handled during that call cannot report
        // a second outcome.
        ended_ = true;
        // Looked up afresh at the point of release, so a click without a move before it picks the
        // right window.
        const PickCandidate* under = CandidateAt(candidates_, DesktopPoint(*event));
        listener_.Picked(under ? under->target : desktopTarget_);
    } else if (event->button() == Qt::RightButton) {
        ended_ = true;
        listener_.Cancelled();
    }
}
