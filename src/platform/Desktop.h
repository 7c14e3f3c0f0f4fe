#pragma once

#include "core/Rect.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class QWindow;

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

    // Gives a window of ours the class that other programs find it by.
    virtual void SetWindowClass(QWindow& window, const std::string& instanceName,
                                const std::string& className) = 0;

    // Window queries. A window that has gone gives "no window" (0, "" or nullopt).
    //
    // The top-level window under a point of the root: the client window below the
    // topmost child of the root there; override-redirect windows (menus, tool tips)
    // count as top-level. 0 where there is none, over the bare root too.
    virtual WindowId WindowAt(Point p) const = 0;
    // The window's title in UTF-8; "" when it has none.
    virtual std::string WindowTitle(WindowId w) const = 0;
    // The outer rectangle, the window manager's frame and title bar included, in root
    // coordinates.
    virtual std::optional<Rect> WindowRect(WindowId w) const = 0;
    // The window that has the focus by the window manager's account; 0 when none.
    virtual WindowId ForegroundWindow() const = 0;
    // The root window.
    virtual WindowId DesktopWindow() const = 0;
    virtual bool WindowExists(WindowId w) const = 0;
    // Raises the window and asks the window manager to activate it.
    virtual void ActivateWindow(WindowId w) = 0;

    // Ask the window manager to minimise or to maximise a shown window of ours, as
    // the buttons of the window's title bar do.
    virtual void MinimizeWindow(QWindow& window) = 0;
    virtual void MaximizeWindow(QWindow& window) = 0;
    // Waits, at most the time given, until the window manager has let go of a window
    // of ours that was hidden: it no longer marks the window as managed.
    virtual void WaitForWithdrawal(QWindow& window, std::chrono::milliseconds limit) = 0;
};
