#include "platform/x11/X11Display.h"

#include <xcb/xcb.h>

#include <cstdlib>

std::optional<std::string> X11DisplayProblem() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no X display: DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed) return "cannot open the X display \"" + std::string(display) + "\"";
    return std::nullopt;
}
