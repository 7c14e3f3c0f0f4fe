#include "platform/Platform.h"

#include "platform/X11Desktop.h"
#include "platform/X11HotkeyService.h"
#include "platform/X11PointerGrab.h"
#include "platform/X11ScreenSource.h"

std::unique_ptr<Platform> MakeX11Platform() {
    auto platform = std::make_unique<Platform>();
    platform->desktop = std::make_unique<X11Desktop>();
    platform->shell = MakeXdgShell();
    platform->screen = std::make_unique<X11ScreenSource>(QtXcbConnection(), QtXcbScreen());
    platform->hotkeys = std::make_unique<X11HotkeyService>(QtXcbConnection(), QtXcbScreen()->root);
    platform->pointerGrabber = std::make_unique<X11PointerGrabber>();
    return platform;
}
