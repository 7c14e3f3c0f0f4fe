/*
 * Builds the Platform for an X11 session. The hotkey service is given Qt's own xcb connection
 * because its native event filter sees only what arrives there.
 */
#include "platform/Platform.h"

#include "platform/x11/X11CaptureBackend.h"
#include "platform/x11/X11HotkeyService.h"
#include "platform/x11/X11ToolkitDesktop.h"

std::unique_ptr<Platform> MakeX11Platform() {
    auto platform = std::make_unique<Platform>();
    platform->desktop = std::make_unique<X11ToolkitDesktop>();
    platform->shell = MakeXdgShell();
    platform->capture = std::make_unique<X11CaptureBackend>();
    platform->hotkeys = std::make_unique<X11HotkeyService>(QtXcbConnection(), QtXcbScreen()->root);
    return platform;
}
