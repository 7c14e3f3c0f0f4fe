#pragma once

#include "platform/wayland/WaylandBackendProbe.h"

// The desktop portal (org.freedesktop.portal.Screenshot), for GNOME Shell and the other
// desktops that let ordinary programs capture only through it: offered where the session
// bus has the portal's Screenshot interface, running or ready to be started. On GNOME the
// hotkeys are custom keybindings of the desktop and the tray opens the icon's menu on
// every click.
WaylandBackendProbe PortalBackendProbe();
