#pragma once

#include "core/Rect.h"

#include <cstdint>
#include <optional>
#include <string>

class QWindow;

// A window of the window system, as a back end that lists windows knows it; 0 means no
// window. Seen only inside the platform layer: the rest of the program holds a
// WindowTarget.
using WindowHandle = uint32_t;

// The windows of a desktop that lists them and lets a program read any part of the
// screen, as an X server does: what the grabbing capture back end is built on.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The bounding rectangle of all monitors, in root coordinates.
    virtual Rect DesktopRect() const = 0;

    // Window queries. A window that has gone gives "no window" (0, "" or nullopt).
    //
    // The top-level window under a point of the root: the client window below the
    // topmost child of the root there; override-redirect windows (menus, tool tips)
    // count as top-level. 0 where there is none, over the bare root too.
    virtual WindowHandle WindowAt(Point p) const = 0;
    // The window's title in UTF-8; "" when it has none.
    virtual std::string WindowTitle(WindowHandle w) const = 0;
    // The outer rectangle, the window manager's frame and title bar included, in root
    // coordinates.
    virtual std::optional<Rect> WindowRect(WindowHandle w) const = 0;
    // The window that has the focus by the window manager's account; 0 when none.
    virtual WindowHandle ForegroundWindow() const = 0;
    // The root window.
    virtual WindowHandle DesktopWindow() const = 0;
    virtual bool WindowExists(WindowHandle w) const = 0;
    // Raises the window and asks the window manager to activate it.
    virtual void ActivateWindow(WindowHandle w) = 0;
    // The window-system window of one of our windows, made if it does not exist yet; 0
    // where the program reaches the window system without the toolkit, and so has none.
    virtual WindowHandle HandleOf(QWindow&) const { return 0; }
};
