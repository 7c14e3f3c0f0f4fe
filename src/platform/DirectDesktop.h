#pragma once

#include "platform/ScreenSource.h"
#include "platform/WindowSystem.h"

#include <memory>
#include <optional>
#include <string>

// The desktop over a connection of the program's own, made without the toolkit: what the
// command line needs to capture the screen or the window in front with no library of the
// toolkit loaded.
class DirectDesktop {
public:
    virtual ~DirectDesktop() = default;

    virtual WindowSystem& Windows() = 0;
    virtual ScreenSource& Screen() = 0;
    // Why the desktop can no longer be reached (its server ended), in words for the user,
    // or nothing while it can.
    virtual std::optional<std::string> Loss() const = 0;
};

// The desktop of the session the program runs in, where one can be reached without the
// toolkit (X11); null where only the toolkit's back ends reach it (a Wayland session).
// Throws std::runtime_error, in the words PreparePlatform would use, when the display
// cannot be had.
std::unique_ptr<DirectDesktop> ConnectDirectDesktop();
