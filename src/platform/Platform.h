#pragma once

#include "platform/Desktop.h"
#include "platform/HotkeyService.h"
#include "platform/PointerGrab.h"
#include "platform/ScreenSource.h"
#include "platform/Shell.h"

#include <memory>

// The services of the system the program runs on, chosen once at start-up: the X11
// implementations in the program, fakes in unit tests.
struct Platform {
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<PointerGrabber> pointerGrabber;
    std::unique_ptr<ScreenSource> screen;
    std::unique_ptr<HotkeyService> hotkeys;
};

// The X11 services over Qt's connection to the X server.
std::unique_ptr<Platform> MakeX11Platform();
