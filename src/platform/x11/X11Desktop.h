#pragma once

#include "platform/Desktop.h"
#include "platform/WindowSystem.h"

#include <xcb/xcb.h>

#include <QWindow>

#include <map>
#include <vector>

// The desktop of the X server that Qt is connected to, and its windows.
class X11Desktop : public Desktop, public WindowSystem {
public:
    X11Desktop();

    Rect DesktopRect() const override;
    Rect PrimaryScreenRect() const override;
    Rect WorkArea() const override;
    void SetWindowClass(QWindow& window, const std::string& instanceName,
                        const std::string& className) override;
    bool CanMinimize(QWindow& window) const override;
    void MinimizeWindow(QWindow& window) override;
    void MaximizeWindow(QWindow& window) override;
    void WaitForWithdrawal(QWindow& window, std::chrono::milliseconds limit) override;

    WindowHandle WindowAt(Point p) const override;
    std::string WindowTitle(WindowHandle w) const override;
    std::optional<Rect> WindowRect(WindowHandle w) const override;
    WindowHandle ForegroundWindow() const override;
    WindowHandle DesktopWindow() const override;
    bool WindowExists(WindowHandle w) const override;
    void ActivateWindow(WindowHandle w) override;
    WindowHandle HandleOf(QWindow& window) const override;

private:
    struct Extents {
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;
    };

    xcb_atom_t Atom(const char* name) const;
    WindowHandle TopmostRootChildAt(Point p) const;
    WindowHandle ClientBelow(WindowHandle frame) const;
    std::vector<xcb_window_t> ChildrenOf(const std::vector<xcb_window_t>& windows) const;
    WindowHandle FirstWithWmState(const std::vector<xcb_window_t>& windows) const;
    bool IsIconic(WindowHandle w) const;
    std::optional<std::string> TextProperty(WindowHandle w, xcb_atom_t property) const;
    WindowHandle RootChildAncestor(WindowHandle w) const;
    std::optional<Rect> OuterGeometry(WindowHandle w) const;
    std::optional<Rect> VisibleFrame(WindowHandle client, WindowHandle rootChild) const;
    std::optional<Extents> ExtentsProperty(WindowHandle w, xcb_atom_t property) const;
    WindowHandle FocusedTopLevel() const;
    void SendToWindowManager(WindowHandle window, const char* messageType,
                             std::initializer_list<uint32_t> data);

    xcb_connection_t* connection_;
    xcb_window_t root_;
    mutable std::map<std::string, xcb_atom_t> atoms_;
};

// Qt's own connection to the X server; raises std::runtime_error when the
// application does not run on X11.
xcb_connection_t* QtXcbConnection();
// The screen of Qt's connection (the one DISPLAY names).
xcb_screen_t* QtXcbScreen();
// The X window of one of our windows, made on the server if it does not exist yet.
xcb_window_t NativeWindow(QWindow& window);
