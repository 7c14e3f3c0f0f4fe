/*
 * Copies a screen area into a bitmap during construction: the area is fixed first, then the bitmap
 * is sized to it and filled by the source. ShotOfWindow wraps this in a result that tells a
 * vanished window from a picture.
 */
#include "platform/ScreenShot.h"

ScreenShot::ScreenShot(ScreenSource& source, const WindowSystem& windows)
    : area_(windows.DesktopRect()) {
    Grab(source);
}

ScreenShot::ScreenShot(ScreenSource& source, const WindowSystem& windows, WindowHandle window)
    : area_(windows.WindowRect(window).value_or(Rect{})), window_(window) {
    Grab(source);
}

void ScreenShot::Grab(ScreenSource& source) {
    SetSizeForOverwrite(area_.Width(), area_.Height());
    if (!Empty()) source.Grab(area_, *this);
}

CaptureResult ShotOfWindow(ScreenSource& source, const WindowSystem& windows, WindowHandle window) {
    if (!windows.WindowExists(window)) return CaptureResult::Gone();
    ScreenShot shot(source, windows, window);
    // Gone right after the check, the window gave no rectangle: the same as gone before.
    if (shot.Empty() && !windows.WindowExists(window)) return CaptureResult::Gone();
    // An empty shot of a window that still exists is returned as a shot too.
    return CaptureResult::Shot(std::move(shot));
}
