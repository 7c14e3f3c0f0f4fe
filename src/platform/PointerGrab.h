#pragma once

#include "core/Rect.h"

#include <functional>
#include <memory>

// A pointer event as the window picker sees it. The wheel has no release.
enum class PickEvent {
    Move,
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    MiddleDown,
    MiddleUp,
    Wheel,
    ExtraDown,
    ExtraUp,
};

// An active grab of the pointer: while it lives, every pointer event of the desktop
// goes to its handler and to no window, the program's own included. Released when
// destroyed.
class PointerGrab {
public:
    virtual ~PointerGrab() = default;
};

class PointerGrabber {
public:
    // Called with the event and its point in root coordinates, on the GUI thread.
    using Handler = std::function<void(PickEvent, Point)>;

    virtual ~PointerGrabber() = default;
    // Grabs the pointer with a crosshair cursor. Null when the grab cannot be had, for
    // example because another program holds the pointer.
    virtual std::unique_ptr<PointerGrab> Grab(Handler handler) = 0;
};
