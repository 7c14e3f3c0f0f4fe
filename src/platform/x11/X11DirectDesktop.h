#pragma once

#include "platform/DirectDesktop.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11ScreenSource.h"

#include <xcb/xcb.h>

#include <memory>

// The X display in $DISPLAY over a connection of the program's own: its windows and its
// screen, read with xcb alone.
class X11DirectDesktop : public DirectDesktop {
public:
    // Throws std::runtime_error, in the words of X11DisplayProblem, when the display
    // cannot be had.
    X11DirectDesktop();

    WindowSystem& Windows() override { return windows_; }
    ScreenSource& Screen() override { return screen_; }
    std::optional<std::string> Loss() const override;

private:
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    struct Connection {
        std::unique_ptr<xcb_connection_t, Disconnect> connection;
        const xcb_screen_t* screen;  // the one DISPLAY names
    };
    static Connection Connect();
    explicit X11DirectDesktop(Connection connection);

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    X11Desktop windows_;
    X11ScreenSource screen_;
};
