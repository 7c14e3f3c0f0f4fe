/*
 * Builds the X11 services first, then the grabbing back end on them.
 */
#include "platform/x11/X11CaptureBackend.h"

X11CaptureServices::X11CaptureServices() : screen(QtXcbConnection(), QtXcbScreen()) {}

X11CaptureBackend::X11CaptureBackend() : GrabbingCaptureBackend(windows, screen, pointer) {}
