#pragma once

#include "platform/wayland/WaylandBackendProbe.h"

// sway, and the compositors that speak its IPC: offered where $SWAYSOCK answers and grim
// can be run.
WaylandBackendProbe SwayBackendProbe();
