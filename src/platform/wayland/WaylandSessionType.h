#pragma once

#include <string>

// Whether the program runs in a Wayland session: the compositor gave it a display
// (WAYLAND_DISPLAY), or the login manager says so (XDG_SESSION_TYPE). Our own windows
// still reach the desktop through XWayland's X display, but no program may read the
// screen or take the keyboard through it.
bool IsWaylandSession();

// Whether a program of that name can be found on PATH and run.
bool ProgramOnPath(const std::string& name);
