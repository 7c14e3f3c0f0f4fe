#include "platform/wayland/KWinBackend.h"

#include "platform/wayland/KWinCaptureBackend.h"
#include "platform/wayland/KWinHotkeyService.h"
#include "platform/wayland/KWinScreenShot.h"

WaylandBackendProbe KWinBackendProbe() {
    return {
        "KWin's screen shot service (org.kde.KWin.ScreenShot2) on the session bus",
        [] { return KWinScreenShot::Available(); },
        [](Platform& platform) {
            platform.capture = std::make_unique<KWinCaptureBackend>();
            // Without the portal, XWayland's key grabs still serve while an X11 window
            // has the focus.
            if (KWinHotkeyService::Available())
                platform.hotkeys = std::make_unique<KWinHotkeyService>();
        },
    };
}
