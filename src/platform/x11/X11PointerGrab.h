#pragma once

#include "platform/PointerGrab.h"

#include <xcb/xcb.h>

#include <optional>

// Active grabs of the pointer on the root window of Qt's X connection.
class X11PointerGrabber : public PointerGrabber {
public:
    X11PointerGrabber();

    // Tries for about a second while another program holds the pointer.
    std::unique_ptr<PointerGrab> Grab(Handler handler) override;

private:
    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
};

// What a press or release of an X pointer button is to the picker; nullopt for the
// release of a wheel button, the wheel having no release.
std::optional<PickEvent> PickEventOfButton(uint8_t button, bool press);
