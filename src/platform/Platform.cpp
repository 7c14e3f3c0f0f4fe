#include "platform/Platform.h"

#include "platform/wayland/WaylandBackendProbe.h"
#include "platform/wayland/WaylandSessionType.h"
#include "platform/x11/X11Display.h"

#include <QByteArray>
#include <QtGlobal>

std::optional<std::string> PreparePlatform() {
    if (auto problem = X11DisplayProblem()) return problem;
    // Our windows speak X11 in a Wayland session too, through XWayland: only there may a
    // program place its windows and keep the hint in its corners.
    qputenv("QT_QPA_PLATFORM", "xcb");
    return std::nullopt;
}

std::optional<std::string> DesktopLoss() { return X11DisplayLoss(); }

std::unique_ptr<Platform> MakePlatform() {
    auto platform = MakeX11Platform();
    // XWayland lets no program read the screen: a Wayland back end captures.
    if (IsWaylandSession()) InstallWaylandBackend(*platform);
    return platform;
}
