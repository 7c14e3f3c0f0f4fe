/*
 * Each constructor sets the area, sizes the bitmap to it and has the screen source fill it before
 * returning.
 */
#include "capture/ScreenShot.h"

TScreenShot::TScreenShot(ScreenSource& source, const Desktop& desktop) : source_(source) {
    SetArea(desktop.DesktopRect());
    FWindow = 0;
    Grab();
}

TScreenShot::TScreenShot(ScreenSource& source, const Desktop& desktop, WindowId window)
    : source_(source) {
    // A window that has gone has no rectangle and gives an empty shot.
    SetArea(desktop.WindowRect(window).value_or(Rect{}));
    FWindow = window;
    Grab();
}

void TScreenShot::SetArea(const Rect& area) { FArea = area; }

Rect TScreenShot::GetArea() const { return FArea; }

void TScreenShot::Grab() {
    const Rect area = GetArea();
    // Zeroes every pixel even at an unchanged size, so nothing of an earlier grab remains.
    SetSize(area.Width(), area.Height());
    CopyPixels();
}

void TScreenShot::CopyPixels() {
    // With a zero width or height there is no pixel to write, so the source isn't asked.
    if (Empty()) return;
    source_.Grab(FArea, *this);
}
