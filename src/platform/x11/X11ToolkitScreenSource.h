#pragma once

#include "platform/ScreenSource.h"
#include "platform/x11/X11ScreenSource.h"

#include <xcb/xcb.h>

#include <memory>

// The screen of the toolkit's display, read over a connection of the program's own,
// made at the first grab: the replies to the strips then reach the thread that waits
// for them at once, not after the toolkit's event reader has taken them in. Settling
// makes the server carry out the toolkit's requests (the hide of our window) before
// the grab that follows. Where no connection of its own can be had, the toolkit's
// serves.
class X11ToolkitScreenSource : public ScreenSource {
public:
    X11ToolkitScreenSource();
    ~X11ToolkitScreenSource() override;

    void Grab(const Rect& area, Bitmap32& picture) override;
    void Settle(std::chrono::milliseconds time) override;

private:
    X11ScreenSource& Reader();

    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    X11ScreenSource toolkit_;
    bool ownTried_ = false;
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    std::unique_ptr<X11ScreenSource> own_;  // goes before its connection
};
