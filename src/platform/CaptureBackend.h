#pragma once

#include "platform/CaptureResult.h"
#include "platform/PickSession.h"
#include "platform/WindowTarget.h"

#include <chrono>
#include <memory>

class QWindow;

// What a capture back end can do; a desktop kind offers some of these.
enum class CaptureMode {
    WholeDesktop,        // every monitor in one picture
    ActiveWindow,        // the window in front
    PickedWindow,        // a window the user clicks
    HoveredWindowTitle,  // while picking, the title of the window under the pointer
    HideOwnWindow,       // our own window stays out of the picture when hidden first
    PickOverlay,         // a pick runs in a window of ours over the whole desktop: the hint
                         // must stand above it, out of the window manager's stacking
};

// Takes pictures of the desktop and its windows the way one kind of desktop allows.
// Requests complete through their CaptureDone, at once or later.
class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;

    virtual bool Offers(CaptureMode mode) const = 0;

    // Makes the display carry out everything the program has asked of it so far (a
    // window hidden, another raised), then blocks the calling thread for the given time
    // so that the other programs can repaint what came to light.
    virtual void Settle(std::chrono::milliseconds time) = 0;

    // The whole desktop: the bounding rectangle of all monitors.
    virtual void CaptureDesktop(CaptureDone done) = 0;
    // The window's outer rectangle, frame and title bar included, as it shows now;
    // what lies outside the screen is black. WindowGone when it has gone.
    virtual void CaptureWindow(const WindowTarget& window, CaptureDone done) = 0;

    // The window that has the focus; empty when none.
    virtual WindowTarget WindowInFront() const = 0;
    // One of our own windows as a target, to tell it from the others.
    virtual WindowTarget TargetOf(QWindow& ownWindow) const = 0;
    // The whole desktop as a window target.
    virtual WindowTarget DesktopTarget() const = 0;
    // Brings the window to the front.
    virtual void ActivateWindow(const WindowTarget& window) = 0;

    // Starts a pick that reports to the listener until the session is destroyed. Null
    // when no pick can be had now, for example while another program holds the pointer.
    // The listener may hear the outcome before this returns.
    virtual std::unique_ptr<PickSession> StartPick(PickListener& listener) = 0;
};
