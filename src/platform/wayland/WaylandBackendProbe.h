#pragma once

#include "platform/Platform.h"

#include <functional>
#include <string>
#include <vector>

// One way of capturing that a Wayland session may offer, tried at start-up in the order
// of WaylandBackendProbes(): the first that the session offers gives the program its
// capture and hotkey services.
struct WaylandBackendProbe {
    // What the session must offer, in words for the user: named when nothing is there.
    std::string needs;
    // Whether this session offers it; asked once, at start-up.
    std::function<bool()> offered;
    // Puts the back end's services into the platform, whose desktop is already there.
    std::function<void(Platform&)> install;
};

// Every Wayland back end, the preferred first.
std::vector<WaylandBackendProbe> WaylandBackendProbes();

// The services for a Wayland session: the first back end it offers, or, when it offers
// none, captures that fail with a message naming what is missing.
void InstallWaylandBackend(Platform& platform);
