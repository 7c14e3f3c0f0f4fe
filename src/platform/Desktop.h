#pragma once

#include "editor/Rect.h"

#include <cstdint>
#include <string>

// An X window id; 0 means no window.
using WindowId = uint32_t;

// The desktop and its windows as the program sees them.
class Desktop {
public:
    virtual ~Desktop() = default;

    // The bounding rectangle of all monitors, in root coordinates.
    virtual Rect DesktopRect() const = 0;
    // The primary monitor, and the part of it that panels leave free.
    virtual Rect PrimaryScreenRect() const = 0;
    virtual Rect WorkArea() const = 0;

    // Gives a window of ours the X class that other programs find it by.
    virtual void SetWindowClass(WindowId window, const std::string& instanceName,
                                const std::string& className) = 0;

    // Ask the window manager to minimise or to maximise a shown window of ours, as
    // the buttons of the window's title bar do.
    virtual void MinimizeWindow(WindowId window) = 0;
    virtual void MaximizeWindow(WindowId window) = 0;
};
