#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>

// What a compositing manager draws while one of our windows withdraws from the screen,
// followed over a connection of its own: the window manager's letting go of the window
// (a change of its WM_STATE) and the frames drawn (damage to the root window). Both carry
// the server's time, so a frame is known to come after the withdrawal even when it was
// drawn before it is asked for. A manager may animate the window's leaving (mutter does,
// for some 100 ms): the screen is without the window once the frames stop.
class X11CompositorFrames {
public:
    // Starts to follow the window, while it is still shown. Follows nothing where the
    // display cannot be reached or offers no damage reports.
    explicit X11CompositorFrames(xcb_window_t window);
    ~X11CompositorFrames();
    X11CompositorFrames(const X11CompositorFrames&) = delete;
    X11CompositorFrames& operator=(const X11CompositorFrames&) = delete;

    // Waits, at most the time given, until frames have been drawn after the window manager
    // let go of the window (after the hiding, where no window manager held it) and none
    // has followed for a while.
    void WaitForFramesWithoutWindow(std::chrono::milliseconds limit);

private:
    bool Managed() const;
    // Takes in one event; true once it is a frame drawn after the withdrawal.
    bool FrameAfterWithdrawal(const xcb_generic_event_t& event);

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_;
    xcb_atom_t wmState_ = XCB_NONE;
    xcb_damage_damage_t damage_ = XCB_NONE;
    uint8_t damageNotify_ = 0;
    // The server time of the withdrawal; unset while the window manager still holds it.
    std::optional<xcb_timestamp_t> withdrawnAt_;
};
