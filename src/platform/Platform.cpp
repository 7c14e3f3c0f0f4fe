#include "platform/Platform.h"

#include "platform/X11Desktop.h"
#include "platform/X11PointerGrab.h"

std::unique_ptr<Platform> MakeX11Platform() {
    auto platform = std::make_unique<Platform>();
    platform->desktop = std::make_unique<X11Desktop>();
    platform->pointerGrabber = std::make_unique<X11PointerGrabber>();
    platform->shell = MakeXdgShell();
    return platform;
}
