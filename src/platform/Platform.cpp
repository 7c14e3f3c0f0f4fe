#include "platform/Platform.h"

#include "platform/wayland/KWinCaptureBackend.h"
#include "platform/wayland/KWinHotkeyService.h"
#include "platform/wayland/KWinScreenShot.h"
#include "platform/x11/X11Display.h"

#include <QByteArray>
#include <QtGlobal>

std::optional<std::string> PreparePlatform() {
    if (auto problem = X11DisplayProblem()) return problem;
    qputenv("QT_QPA_PLATFORM", "xcb");  // capture, picking and hotkeys speak X11 only
    return std::nullopt;
}

std::optional<std::string> DesktopLoss() { return X11DisplayLoss(); }

namespace {

bool RunsOnWayland() { return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"); }

// KDE Plasma: KWin's own services capture; our windows run under XWayland, where the
// X11 rules for placement hold.
std::unique_ptr<Platform> MakeKWinPlatform() {
    auto platform = MakeX11Platform();
    platform->capture = std::make_unique<KWinCaptureBackend>();
    // Without the portal, XWayland's grabs still serve while an X11 window has the focus.
    if (KWinHotkeyService::Available()) platform->hotkeys = std::make_unique<KWinHotkeyService>();
    return platform;
}

}  // namespace

std::unique_ptr<Platform> MakePlatform() {
    if (RunsOnWayland() && KWinScreenShot::Available()) return MakeKWinPlatform();
    return MakeX11Platform();
}
