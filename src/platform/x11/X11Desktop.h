/*
 * Looks windows up by asking the X server afresh on each call. A point leads to the topmost root
 * child and from there down to the client window, while a rectangle starts from a window and
 * climbs to its root child to find the frame. Windows may vanish between requests, so a lookup can
 * end in 0 or an empty optional.
 */
#pragma once

#include "platform/WindowSystem.h"

#include <xcb/xcb.h>

#include <map>
#include <vector>

// The windows of an X server's desktop, over a connection made by the toolkit or by the
// program itself; no library of the toolkit is needed.
class X11Desktop : public WindowSystem {
public:
    X11Desktop(xcb_connection_t* connection, xcb_window_t root);

    Rect DesktopRect() const override;
    WindowHandle WindowAt(Point p) const override;
    std::string WindowTitle(WindowHandle w) const override;
    std::optional<Rect> WindowRect(WindowHandle w) const override;
    WindowHandle ForegroundWindow() const override;
    WindowHandle DesktopWindow() const override;
    bool WindowExists(WindowHandle w) const override;
    void ActivateWindow(WindowHandle w) override;

protected:
    xcb_atom_t Atom(const char* name) const;

    // Not closed here: whoever made the connection must keep it open for as long as this object is
    // used.
    xcb_connection_t* connection_;
    xcb_window_t root_;

private:
    // ExtentsProperty fills this by position, so the fields must keep the property's order, which
    // is not Rect's.
    struct Extents {
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        int32_t bottom = 0;
    };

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

    // Mutable so that const lookups can fill it; a failed request is not stored and is tried again
    // next time.
    mutable std::map<std::string, xcb_atom_t> atoms_;
};
