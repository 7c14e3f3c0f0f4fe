#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"
#include "platform/Desktop.h"
#include "platform/ScreenSource.h"

// A picture of a rectangle of the screen, taken when it is constructed: afterwards a
// plain Bitmap32 whose every pixel is opaque. Width and height are those of the area.
class TScreenShot : public Bitmap32 {
public:
    // The whole desktop: the bounding rectangle of all monitors.
    TScreenShot(ScreenSource& source, const Desktop& desktop);
    // A window's outer rectangle, frame and title bar included, as it shows on the screen
    // now; what lies outside the screen is black.
    TScreenShot(ScreenSource& source, const Desktop& desktop, WindowId window);

    void SetArea(const Rect& area);
    Rect GetArea() const;
    // Sizes the picture to the area, then copies the pixels.
    void Grab();
    void CopyPixels();

    // The window the shot was taken of; 0 for the whole screen.
    WindowId Window() const { return FWindow; }

private:
    ScreenSource& source_;
    Rect FArea;
    WindowId FWindow = 0;
};
