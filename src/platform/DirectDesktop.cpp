#include "platform/DirectDesktop.h"

#include "platform/x11/X11DirectDesktop.h"

#include <cstdlib>
#include <string_view>

namespace {

// A Wayland session, whatever an X server beside it (XWayland) would show of it.
bool RunsOnWayland() {
    const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    const char* sessionType = std::getenv("XDG_SESSION_TYPE");
    return (waylandDisplay && *waylandDisplay) ||
           (sessionType && std::string_view(sessionType) == "wayland");
}

}  // namespace

std::unique_ptr<DirectDesktop> ConnectDirectDesktop() {
    if (RunsOnWayland()) return nullptr;
    return std::make_unique<X11DirectDesktop>();
}
