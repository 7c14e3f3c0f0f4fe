// Requests to the window manager about the state of our own windows. They go to
// the window manager itself rather than through the toolkit, whose own requests
// also change hints that the window keeps for the next time it is mapped.
#include "platform/x11/X11CompositorFrames.h"
#include "platform/x11/X11ToolkitDesktop.h"
#include "platform/x11/XcbReply.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <string>
#include <thread>

namespace {
constexpr uint32_t kNetWmStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;
constexpr std::chrono::milliseconds kWithdrawalPoll{2};
// How long a compositing manager gets to draw the screen without a withdrawn window.
constexpr std::chrono::milliseconds kCompositorFrameTime{200};
// More than any window manager allows.
constexpr uint32_t kMaxAllowedActions = 64;
}  // namespace

// A client message to the root window about one of our windows, the way ICCCM and
// the window-manager hints ask clients to talk to the window manager.
void X11ToolkitDesktop::SendToWindowManager(WindowHandle window, const char* messageType,
                                            std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(messageType);
    std::copy(data.begin(), data.end(), message.data.data32);
    XcbCheck(connection_, xcb_send_event_checked(connection_, 0, root_,
                                                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                     XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                                 reinterpret_cast<const char*>(&message)));
}

// The window manager lists the actions it allows on a window it manages
// (_NET_WM_ALLOWED_ACTIONS); one that minimises lists the minimise among them.
bool X11ToolkitDesktop::CanMinimize(QWindow& window) const {
    auto allowed = XcbGet(
        connection_,
        xcb_get_property(connection_, 0, NativeWindow(window), Atom("_NET_WM_ALLOWED_ACTIONS"),
                         XCB_ATOM_ATOM, 0, kMaxAllowedActions),
        xcb_get_property_reply);
    if (!allowed || allowed->format != 32) return false;
    const auto* actions = static_cast<const xcb_atom_t*>(xcb_get_property_value(allowed.get()));
    const int count = xcb_get_property_value_length(allowed.get()) / 4;
    return std::find(actions, actions + count, Atom("_NET_WM_ACTION_MINIMIZE")) != actions + count;
}

// Unlike the toolkit's minimise, this leaves the window's initial-state hint alone,
// so the window is not taken for iconic when it is mapped again later.
void X11ToolkitDesktop::MinimizeWindow(QWindow& window) {
    SendToWindowManager(NativeWindow(window), "WM_CHANGE_STATE", {XCB_ICCCM_WM_STATE_ICONIC});
}

void X11ToolkitDesktop::MaximizeWindow(QWindow& window) {
    SendToWindowManager(NativeWindow(window), "_NET_WM_STATE",
                        {kNetWmStateAdd, Atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                         Atom("_NET_WM_STATE_MAXIMIZED_HORZ"), kSourceApplication});
}

// ICCCM 4.1.4: once the window manager has let go of a withdrawn window, it removes
// the window's WM_STATE or sets it to Withdrawn.
void X11ToolkitDesktop::WaitForWithdrawal(QWindow& ownWindow, std::chrono::milliseconds limit) {
    const xcb_window_t window = NativeWindow(ownWindow);
    const xcb_atom_t wmState = Atom("WM_STATE");
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        auto reply =
            XcbGet(connection_, xcb_get_property(connection_, 0, window, wmState, wmState, 0, 1),
                   xcb_get_property_reply);
        const bool managed = reply && reply->format == 32 &&
                             xcb_get_property_value_length(reply.get()) >= 4 &&
                             *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) !=
                                 XCB_ICCCM_WM_STATE_WITHDRAWN;
        if (!managed || std::chrono::steady_clock::now() >= end) return;
        std::this_thread::sleep_for(kWithdrawalPoll);
    }
}

// A compositing manager of the screen owns the selection _NET_WM_CM_S<screen number>.
// Under XWayland the Wayland compositor may own it too, but it draws no X screen.
bool X11ToolkitDesktop::CompositingManagerDrawsScreen() const {
    constexpr char kXWayland[] = "XWAYLAND";
    auto xwayland =
        XcbGet(connection_, xcb_query_extension(connection_, sizeof kXWayland - 1, kXWayland),
               xcb_query_extension_reply);
    if (xwayland && xwayland->present) return false;
    int screenNumber = 0;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
         it.rem > 0 && it.data->root != root_; xcb_screen_next(&it))
        ++screenNumber;
    const std::string selection = "_NET_WM_CM_S" + std::to_string(screenNumber);
    auto owner = XcbGet(connection_, xcb_get_selection_owner(connection_, Atom(selection.c_str())),
                        xcb_get_selection_owner_reply);
    return owner && owner->owner != XCB_NONE;
}

// A compositing manager may go on showing a window for a while after the window manager
// has let go of it: until its next frame, or until an animation of the leaving ends.
void X11ToolkitDesktop::HideFromScreen(QWindow& window, const std::function<void()>& hide,
                                       std::chrono::milliseconds limit) {
    if (!CompositingManagerDrawsScreen()) return Desktop::HideFromScreen(window, hide, limit);
    X11CompositorFrames frames(NativeWindow(window));
    hide();
    WaitForWithdrawal(window, limit);
    frames.WaitForFramesWithoutWindow(kCompositorFrameTime);
}
