#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"
#include "platform/CaptureResult.h"
#include "platform/ScreenSource.h"
#include "platform/WindowSystem.h"

// A picture of a rectangle of the screen, taken when it is constructed: afterwards a
// plain Bitmap32 whose every pixel is opaque. Width and height are those of the area.
class ScreenShot : public Bitmap32 {  // TScreenShot
public:
    // The whole desktop: the bounding rectangle of all monitors.
    ScreenShot(ScreenSource& source, const WindowSystem& windows);
    // A window's outer rectangle, frame and title bar included, as it shows on the screen
    // now; what lies outside the screen is black. A window that has gone has no
    // rectangle and gives an empty shot.
    ScreenShot(ScreenSource& source, const WindowSystem& windows, WindowHandle window);

    Rect Area() const { return area_; }
    // The window the shot was taken of; 0 for the whole screen.
    WindowHandle Window() const { return window_; }

private:
    // Sizes the picture to the area, then copies the pixels.
    void Grab(ScreenSource& source);

    Rect area_;                // FArea
    WindowHandle window_ = 0;  // FWindow
};

// A shot of the window as it shows now, or WindowGone when it has gone before the shot.
CaptureResult ShotOfWindow(ScreenSource& source, const WindowSystem& windows, WindowHandle window);
