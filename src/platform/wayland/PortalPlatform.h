#pragma once

#include "platform/CaptureBackend.h"
#include "platform/HotkeyService.h"

#include <memory>

// Whether the session bus has the desktop portal's Screenshot interface, running or
// ready to be started.
bool PortalOffersScreenshots();
// The capture back end of a desktop reached through the portal.
std::unique_ptr<CaptureBackend> MakePortalCaptureBackend();
// The hotkeys of such a desktop where it has its own way to bind them (GNOME's custom
// keybindings); null where it has none.
std::unique_ptr<HotkeyService> MakePortalDesktopHotkeys();
// Whether the desktop's tray opens the icon's menu on every click (GNOME's AppIndicator
// extension) instead of telling the program of the click.
bool TrayClickOpensMenu();
