#include "platform/x11/X11Display.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <cstdlib>

std::optional<std::string> X11DisplayProblem() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no X display: DISPLAY is not set";
    const std::string quoted = "\"" + std::string(display) + "\"";
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display, &screen);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        return "the X display " + quoted + " has no screen " + std::to_string(screen);
    if (error != 0) return "cannot open the X display " + quoted;
    return std::nullopt;
}

std::optional<std::string> X11DisplayLoss() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || xcb_connection_has_error(x11->connection()) == 0)
        return std::nullopt;
    return "the X display went away";
}
