#pragma once

#include "platform/WindowTarget.h"

#include <string>

// What a running pick tells the one who started it, on the GUI thread.
class PickListener {
public:
    virtual ~PickListener() = default;
    // The pointer is over another window, whose title this is ("" for none). Only from
    // back ends that offer CaptureMode::HoveredWindowTitle.
    virtual void Hovered(const std::string& title) = 0;
    // The user chose the window; the whole desktop where no window was under the click.
    virtual void Picked(const WindowTarget& window) = 0;
    // The user gave up the pick.
    virtual void Cancelled() = 0;
};

// A pick of a window by the user, running while the object lives: the pointer is the
// back end's until then. Ended when destroyed, whether or not the user has chosen.
class PickSession {
public:
    virtual ~PickSession() = default;
};
