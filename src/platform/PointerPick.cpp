/*
 * Turns the raw events of a pointer grab into calls on a listener. Each point is clamped to the
 * desktop and resolved to a top-level window, with the root window as fallback. Motion reports
 * that window's title; a left or right release ends the pick, and later events are swallowed
 * unseen.
 */
#include "platform/PointerPick.h"

Point ClampToDesktop(Point p, const Rect& desktop) {
    if (p.X < desktop.Left) p.X = desktop.Left;
    if (p.Y < desktop.Top) p.Y = desktop.Top;
    // Right and Bottom are exclusive: with Right 1920, an X of 1920 becomes 1919.
    if (p.X > desktop.Right - 1) p.X = desktop.Right - 1;
    if (p.Y > desktop.Bottom - 1) p.Y = desktop.Bottom - 1;
    return p;
}

PointerPick::PointerPick(const WindowSystem& windows, PickListener& listener)
    : windows_(windows), listener_(listener) {}

WindowHandle PointerPick::TopLevelWindowAt(Point p) const {
    const WindowHandle window = windows_.WindowAt(p);
    return window ? window : windows_.DesktopWindow();
}

bool PointerPick::Handle(PickEvent event, Point point) {
    if (ended_) return true;  // events that were queued behind the ending release
    const Point clamped = ClampToDesktop(point, windows_.DesktopRect());
    switch (event) {
        case PickEvent::Move:
            listener_.Hovered(windows_.WindowTitle(TopLevelWindowAt(clamped)));
            return false;
        case PickEvent::LeftUp:
            // Set before the listener is called, so an event arriving during that call is already
            // ignored.
            ended_ = true;
            listener_.Picked(WindowTarget(TopLevelWindowAt(clamped)));
            return true;
        case PickEvent::RightUp:
            ended_ = true;
            listener_.Cancelled();
            return true;
        default:
            return true;
    }
}
