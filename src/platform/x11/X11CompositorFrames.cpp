#include "platform/x11/X11CompositorFrames.h"

#include "platform/x11/X11Display.h"
#include "platform/x11/XcbReply.h"

#include <poll.h>

#include <algorithm>

namespace {

constexpr uint32_t kDamageMajor = 1;
constexpr uint32_t kDamageMinor = 1;
// A compositing manager draws some 60 frames a second while it animates; three frames'
// time without one, and the animation of the window's leaving is over.
constexpr std::chrono::milliseconds kQuietAfterFrames{50};

// Server times wrap around after 49 days; one is later when the difference is positive.
bool Later(xcb_timestamp_t time, xcb_timestamp_t than) {
    return static_cast<int32_t>(time - than) > 0;
}

// Waits until the connection has data to read or the time has passed.
void AwaitData(xcb_connection_t* connection, std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&readable, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)) + 1);
}

}  // namespace

X11CompositorFrames::X11CompositorFrames(xcb_window_t window) : window_(window) {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_)) return;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!damage || !damage->present) return;
    XcbGet(connection_, xcb_damage_query_version(connection_, kDamageMajor, kDamageMinor),
           xcb_damage_query_version_reply);
    damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    wmState_ = XcbInternAtom(connection_, "WM_STATE");
    const uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, window_, XCB_CW_EVENT_MASK, &propertyChanges);
    damage_ = xcb_generate_id(connection_);
    xcb_damage_create(connection_, damage_, ScreenNumbered(connection_, screenNumber)->root,
                      XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    // Unmanaged, the window leaves the screen with the hiding itself: every frame from
    // now on counts. The round trip makes both requests take effect before the hiding.
    if (!Managed()) withdrawnAt_ = XCB_CURRENT_TIME;
}

X11CompositorFrames::~X11CompositorFrames() { xcb_disconnect(connection_); }

bool X11CompositorFrames::Managed() const {
    auto reply =
        XcbGet(connection_, xcb_get_property(connection_, 0, window_, wmState_, wmState_, 0, 1),
               xcb_get_property_reply);
    return reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4;
}

bool X11CompositorFrames::FrameAfterWithdrawal(const xcb_generic_event_t& event) {
    const uint8_t type = event.response_type & 0x7f;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (change.window == window_ && change.atom == wmState_ && !withdrawnAt_)
            withdrawnAt_ = change.time;
        return false;
    }
    if (type != damageNotify_) return false;
    const auto& frame = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
    // With non-empty reports, the next frame is reported only once this one is taken.
    xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
    xcb_flush(connection_);
    return withdrawnAt_ &&
           (*withdrawnAt_ == XCB_CURRENT_TIME || Later(frame.timestamp, *withdrawnAt_));
}

void X11CompositorFrames::WaitForFramesWithoutWindow(std::chrono::milliseconds limit) {
    if (damage_ == XCB_NONE) return;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + limit;
    std::optional<Clock::time_point> lastFrame;
    while (!xcb_connection_has_error(connection_)) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            if (FrameAfterWithdrawal(*event)) lastFrame = Clock::now();
        }
        const auto quietUntil = lastFrame ? *lastFrame + kQuietAfterFrames : end;
        if (Clock::now() >= std::min(quietUntil, end)) return;
        AwaitData(connection_, std::min(quietUntil, end));
    }
}
