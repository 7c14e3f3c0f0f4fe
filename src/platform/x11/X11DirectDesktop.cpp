/*
 * Opens its own connection to the X display and builds the window and screen services on it.
 */
#include "platform/x11/X11DirectDesktop.h"

#include "platform/x11/X11Display.h"

X11DirectDesktop::Connection X11DirectDesktop::Connect() {
    int screenNumber = 0;
    Connection made{
        std::unique_ptr<xcb_connection_t, Disconnect>(ConnectToX11Display(screenNumber)), nullptr};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(made.connection.get()));
    // A screenNumber of 0 keeps the first screen; 1 takes one step to the second.
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    made.screen = screens.data;
    return made;
}

X11DirectDesktop::X11DirectDesktop() : X11DirectDesktop(Connect()) {}

// The services take the raw pointer from connection_, so it must be initialised before them;
// made.connection is empty after the move.
X11DirectDesktop::X11DirectDesktop(Connection made)
    : connection_(std::move(made.connection)),
      windows_(connection_.get(), made.screen->root),
      screen_(connection_.get(), made.screen) {}

std::optional<std::string> X11DirectDesktop::Loss() const {
    return X11ConnectionLoss(connection_.get());
}
