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
