#pragma once

#include "core/Bitmap32.h"

#include <xcb/xcb.h>

// Makes the picture (of the screen's size, at depth 24) the root window's background on
// the connection's first screen, so that a capture of the whole screen meets it. The
// background stays when the connection closes: the server keeps the pixmap.
void SetRootBackground(xcb_connection_t* connection, const Bitmap32& picture);
