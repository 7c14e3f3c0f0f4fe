#include "platform/x11/X11DirectDesktop.h"

#include "platform/x11/X11Display.h"

X11DirectDesktop::Connection X11DirectDesktop::Connect() {
    int screenNumber = 0;
    Connection made{
        std::unique_ptr<xcb_connection_t, Disconnect>(ConnectToX11Display(screenNumber)), nullptr};
    made.screen = ScreenNumbered(made.connection.get(), screenNumber);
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
