#include "platform/x11/X11Display.h"

#include "platform/PixelFormat.h"
#include "platform/x11/X11ScreenSource.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <cstdlib>

namespace {

// The colour depth of the screen when its pixels are of a kind we cannot read.
std::optional<int> UncapturableDepth(xcb_connection_t* connection, int screenNumber) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem || IsConvertible(ScreenPixelFormat(connection, screens.data)))
        return std::nullopt;
    return screens.data->root_depth;
}

}  // namespace

std::optional<std::string> X11DisplayProblem() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no X display: DISPLAY is not set";
    const std::string quoted = "\"" + std::string(display) + "\"";
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display, &screen);
    const int error = xcb_connection_has_error(connection);
    // Qt's widgets paint nothing on a screen whose pixels we cannot read either.
    const std::optional<int> depth =
        error == 0 ? UncapturableDepth(connection, screen) : std::nullopt;
    xcb_disconnect(connection);
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        return "the X display " + quoted + " has no screen " + std::to_string(screen);
    if (error != 0) return "cannot open the X display " + quoted;
    if (depth)
        return "the X display " + quoted + " shows colour depth " + std::to_string(*depth) +
               ", which cannot be captured";
    return std::nullopt;
}

std::optional<std::string> X11DisplayLoss() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || xcb_connection_has_error(x11->connection()) == 0)
        return std::nullopt;
    return "the X display went away";
}
