#include "platform/x11/X11Display.h"

#include "platform/PixelFormat.h"
#include "platform/x11/X11ScreenSource.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// The colour depth of the screen when its pixels are of a kind we cannot read.
std::optional<int> UncapturableDepth(xcb_connection_t* connection, int screenNumber) {
    xcb_screen_t* screen = ScreenNumbered(connection, screenNumber);
    if (!screen || IsConvertible(ScreenPixelFormat(connection, screen))) return std::nullopt;
    return screen->root_depth;
}

// Why the connection made to the display is of no use, or nothing when it can be used.
std::optional<std::string> ConnectionProblem(xcb_connection_t* connection, int screenNumber,
                                             const std::string& display) {
    const std::string quoted = "\"" + display + "\"";
    const int error = xcb_connection_has_error(connection);
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        return "the X display " + quoted + " has no screen " + std::to_string(screenNumber);
    if (error != 0) return "cannot open the X display " + quoted;
    // Qt's widgets paint nothing on a screen whose pixels we cannot read either.
    if (const std::optional<int> depth = UncapturableDepth(connection, screenNumber))
        return "the X display " + quoted + " shows colour depth " + std::to_string(*depth) +
               ", which cannot be captured";
    return std::nullopt;
}

}  // namespace

xcb_connection_t* ConnectToX11Display(int& screenNumber) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) throw std::runtime_error("no X display: DISPLAY is not set");
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    if (const std::optional<std::string> problem =
            ConnectionProblem(connection, screenNumber, display)) {
        xcb_disconnect(connection);
        throw std::runtime_error(*problem);
    }
    return connection;
}

xcb_screen_t* ScreenNumbered(xcb_connection_t* connection, int screenNumber) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
    return screens.rem ? screens.data : nullptr;
}

std::optional<std::string> X11DisplayProblem() {
    int screenNumber = 0;
    try {
        xcb_disconnect(ConnectToX11Display(screenNumber));
    } catch (const std::runtime_error& problem) {
        return problem.what();
    }
    return std::nullopt;
}

std::optional<std::string> X11ConnectionLoss(xcb_connection_t* connection) {
    if (xcb_connection_has_error(connection) == 0) return std::nullopt;
    return "the X display went away";
}
