#pragma once

#include "platform/GrabbingCaptureBackend.h"
#include "platform/x11/X11PointerGrab.h"
#include "platform/x11/X11ToolkitDesktop.h"
#include "platform/x11/X11ToolkitScreenSource.h"

// The services the X11 capture back end is made of, made before it.
struct X11CaptureServices {
    X11ToolkitDesktop windows;
    X11ToolkitScreenSource screen;
    X11PointerGrabber pointer;
};

// Captures of an X server's screen: the root window read over the requested rectangle,
// windows found in the window tree, the pick by an active grab of the pointer.
class X11CaptureBackend : private X11CaptureServices, public GrabbingCaptureBackend {
public:
    X11CaptureBackend();
};
