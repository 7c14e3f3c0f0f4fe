#include "platform/x11/X11ToolkitScreenSource.h"

#include "platform/x11/X11Display.h"
#include "platform/x11/X11ToolkitDesktop.h"

#include <stdexcept>

X11ToolkitScreenSource::X11ToolkitScreenSource() : toolkit_(QtXcbConnection(), QtXcbScreen()) {}

X11ToolkitScreenSource::~X11ToolkitScreenSource() = default;

X11ScreenSource& X11ToolkitScreenSource::Reader() {
    if (!std::exchange(ownTried_, true)) {
        try {
            int screenNumber = 0;
            connection_.reset(ConnectToX11Display(screenNumber));
            own_ = std::make_unique<X11ScreenSource>(
                connection_.get(), ScreenNumbered(connection_.get(), screenNumber));
        } catch (const std::runtime_error&) {
            // The toolkit's connection reads the same screen, only a little slower.
        }
    }
    return own_ ? *own_ : toolkit_;
}

void X11ToolkitScreenSource::Grab(const Rect& area, Bitmap32& picture) {
    Reader().Grab(area, picture);
}

// The requests to wait for went over the toolkit's connection; the grab's requests,
// sent once its round trip is back, come after them. The first settle makes the
// connection of our own, so the grab after the wait need not.
void X11ToolkitScreenSource::Settle(std::chrono::milliseconds time) {
    Reader();
    toolkit_.Settle(time);
}
