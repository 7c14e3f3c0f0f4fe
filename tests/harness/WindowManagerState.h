#pragma once

#include "core/Rect.h"

#include <xcb/xcb.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

// What the window manager and the tray host make of the windows on a display, read
// straight from the X server: one round trip or a few per question.
class WindowManagerState {
public:
    explicit WindowManagerState(const std::string& display);
    ~WindowManagerState();
    WindowManagerState(const WindowManagerState&) = delete;
    WindowManagerState& operator=(const WindowManagerState&) = delete;

    // The windows the window manager manages, as a taskbar lists them.
    std::vector<xcb_window_t> ClientList();
    // The managed windows from the bottom of the stack to its top.
    std::vector<xcb_window_t> StackingOrder();
    bool IsListed(xcb_window_t window);
    // Above every other managed window but the panels that stay on top.
    bool IsTopmostOf(xcb_window_t window, const std::vector<xcb_window_t>& others);
    enum class IcccmState { Withdrawn, Normal, Iconic };
    // The state the window manager gives a client window (WM_STATE).
    IcccmState StateOf(xcb_window_t window);
    bool IsMapped(xcb_window_t window);
    // Every window whose WM_CLASS class is the one given, shown or not.
    std::vector<xcb_window_t> WindowsOfClass(const std::string& className);
    // The notification-area icon docked in the tray host's panel by the program of the
    // given WM_CLASS instance, and where it is shown, in root coordinates.
    std::optional<xcb_window_t> TrayIconWindow(const std::string& instanceName);
    std::optional<Rect> TrayIcon(const std::string& instanceName);

    // The part of the screen that panels leave free (_NET_WORKAREA of the desktop).
    std::optional<Rect> WorkArea();
    // Where the pointer is, in root coordinates.
    Point Pointer();

    // From the moment of construction: the windows the window manager took into a
    // frame, i.e. the windows that were mapped as managed windows.
    std::set<xcb_window_t> FramedWindows();

private:
    std::vector<xcb_window_t> WindowList(const char* property);
    std::pair<std::string, std::string> ClassOf(xcb_window_t window);
    std::vector<xcb_window_t> Children(xcb_window_t window);
    xcb_atom_t Atom(const char* name);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::set<xcb_window_t> framed_;
};
