#pragma once

#include "platform/FakeDesktop.h"
#include "platform/FakeHotkeyService.h"
#include "platform/FakePointerGrabber.h"
#include "platform/FakeScreenSource.h"
#include "platform/FakeShell.h"
#include "platform/GrabbingCaptureBackend.h"
#include "platform/Platform.h"

#include <memory>

// Platform services for tests without an X server: the grabbing capture back end over
// a fake desktop, screen and pointer, fake hotkeys and a fake shell. The fakes stay reachable by
// their own types; the desktop's screen covers the desktop rectangle.
class FakePlatform {
public:
    FakePlatform() {
        auto desktopOwner = std::make_unique<FakeDesktop>();
        auto hotkeysOwner = std::make_unique<FakeHotkeyService>();
        auto shellOwner = std::make_unique<FakeShell>();
        desktop = desktopOwner.get();
        hotkeys = hotkeysOwner.get();
        shell = shellOwner.get();
        platform.desktop = std::move(desktopOwner);
        platform.hotkeys = std::move(hotkeysOwner);
        platform.shell = std::move(shellOwner);
        platform.capture = std::make_unique<GrabbingCaptureBackend>(*desktop, screen, pointer);
        screen.screenRect = desktop->desktopRect;
    }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FakeScreenSource screen;
    FakePointerGrabber pointer;
    Platform platform;  // after the fakes it works on, so it goes first
    FakeDesktop* desktop;
    FakeHotkeyService* hotkeys;
    FakeShell* shell;
};
