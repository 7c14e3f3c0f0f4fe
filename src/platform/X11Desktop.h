#pragma once

#include "platform/Desktop.h"

#include <xcb/xcb.h>

#include <QWindow>

#include <map>
#include <vector>

// The desktop of the X server that Qt is connected to.
class X11Desktop : public Desktop {
public:
    X11Desktop();

    Rect DesktopRect() const override;
    Rect PrimaryScreenRect() const override;
    Rect WorkArea() const override;
    void SetWindowClass(QWindow& window, const std::string& instanceName,
                        const std::string& className) override;
    void MinimizeWindow(QWindow& window) override;
    void MaximizeWindow(QWindow& window) override;
    void WaitForWithdrawal(QWindow& window, std::chrono::milliseconds limit) override;

    WindowId WindowAt(Point p) const override;
    std::string WindowTitle(WindowId w) const override;
    std::optional<Rect> WindowRect(WindowId w) const override;
    WindowId ForegroundWindow() const override;
    WindowId DesktopWindow() const override;
    bool WindowExists(WindowId w) const override;
    void ActivateWindow(WindowId w) override;

private:
    xcb_atom_t Atom(const char* name) const;
    WindowId TopmostRootChildAt(Point p) const;
    WindowId ClientBelow(WindowId frame) const;
    std::vector<xcb_window_t> ChildrenOf(const std::vector<xcb_window_t>& windows) const;
    WindowId FirstWithWmState(const std::vector<xcb_window_t>& windows) const;
    bool IsIconic(WindowId w) const;
    std::optional<std::string> TextProperty(WindowId w, xcb_atom_t property) const;
    WindowId RootChildAncestor(WindowId w) const;
    std::optional<Rect> OuterGeometry(WindowId w) const;
    void SendToWindowManager(WindowId window, const char* messageType,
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
