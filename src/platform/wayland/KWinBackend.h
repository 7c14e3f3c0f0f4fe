#pragma once

#include "platform/wayland/WaylandBackendProbe.h"

// KDE Plasma: offered where KWin's screen shot service is on the session bus.
WaylandBackendProbe KWinBackendProbe();
