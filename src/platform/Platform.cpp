#include "platform/Platform.h"

#include "platform/wayland/PortalPlatform.h"
#include "platform/x11/X11Display.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

bool WaylandSession() {
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

// Our own windows live on XWayland, where the X11 rules for placing them hold; the
// pictures and the hotkeys come from the desktop portal and the desktop's settings.
std::unique_ptr<Platform> MakePortalPlatform() {
    auto platform = MakeX11Platform();
    platform->capture = MakePortalCaptureBackend();
    if (auto hotkeys = MakePortalDesktopHotkeys()) platform->hotkeys = std::move(hotkeys);
    platform->trayClickOpensMenu = TrayClickOpensMenu();
    return platform;
}

}  // namespace

std::optional<std::string> PreparePlatform() {
    if (auto problem = X11DisplayProblem()) return problem;
    qputenv("QT_QPA_PLATFORM", "xcb");  // capture, picking and hotkeys speak X11 only
    return std::nullopt;
}

std::optional<std::string> DesktopLoss() { return X11DisplayLoss(); }

std::unique_ptr<Platform> MakePlatform() {
    if (WaylandSession() && PortalOffersScreenshots()) return MakePortalPlatform();
    return MakeX11Platform();
}
