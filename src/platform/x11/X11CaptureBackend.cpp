#include "platform/x11/X11CaptureBackend.h"

X11CaptureBackend::X11CaptureBackend() : GrabbingCaptureBackend(windows, screen, pointer) {}
