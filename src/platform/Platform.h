#pragma once

#include "platform/CaptureBackend.h"
#include "platform/Desktop.h"
#include "platform/HotkeyService.h"
#include "platform/Shell.h"

#include <memory>
#include <optional>
#include <string>

// The services of the system the program runs on, chosen once at start-up: a back end
// for the desktop in the program, fakes in unit tests.
struct Platform {
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<CaptureBackend> capture;
    std::unique_ptr<HotkeyService> hotkeys;
    // The tray opens the icon's menu on every click and tells the program of none, so
    // the icon needs a menu of its own.
    bool trayClickOpensMenu = false;
};

// The first step of start-up, before the application object exists: chooses the back
// end for the desktop the program runs on and the toolkit's platform plugin it needs.
// Why the program cannot run on this desktop, in words for the user, or nothing when it
// can. Tried before the toolkit connects, which would abort the process instead.
std::optional<std::string> PreparePlatform();
// Why the desktop that PreparePlatform chose can no longer be reached (its server
// ended), in words for the user, or nothing while it can.
std::optional<std::string> DesktopLoss();
// The second step, once the application object exists: the services of the back end
// that PreparePlatform chose.
std::unique_ptr<Platform> MakePlatform();

// The X11 services over the toolkit's connection to the X server, whatever the desktop:
// for tests that run on an X server of their own.
std::unique_ptr<Platform> MakeX11Platform();
