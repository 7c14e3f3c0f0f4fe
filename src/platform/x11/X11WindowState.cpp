// Requests to the window manager about the state of our own windows. They go to
// the window manager itself rather than through the toolkit, whose own requests
// also change hints that the window keeps for the next time it is mapped.
#include "platform/x11/X11Desktop.h"
#include "platform/x11/XcbReply.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <thread>

namespace {
constexpr uint32_t kNetWmStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;
constexpr std::chrono::milliseconds kWithdrawalPoll{2};
// More than any window manager supports.
constexpr uint32_t kMaxSupportedAtoms = 1024;
}  // namespace

// A client message to the root window about one of our windows, the way ICCCM and
// the window-manager hints ask clients to talk to the window manager.
void X11Desktop::SendToWindowManager(WindowHandle window, const char* messageType,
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

xcb_window_t X11Desktop::WindowNamedBy(xcb_window_t w, xcb_atom_t property) const {
    auto reply =
        XcbGet(connection_, xcb_get_property(connection_, 0, w, property, XCB_ATOM_WINDOW, 0, 1),
               xcb_get_property_reply);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// A window manager that follows the window-manager hints names a window of its own on
// the root, which names itself, and lists the hidden state among the ones it supports
// when it minimises windows.
bool X11Desktop::CanMinimize() const {
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t own = WindowNamedBy(root_, check);
    if (own == XCB_WINDOW_NONE || WindowNamedBy(own, check) != own) return false;
    auto supported = XcbGet(connection_,
                            xcb_get_property(connection_, 0, root_, Atom("_NET_SUPPORTED"),
                                             XCB_ATOM_ATOM, 0, kMaxSupportedAtoms),
                            xcb_get_property_reply);
    if (!supported || supported->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    return std::find(atoms, atoms + count, Atom("_NET_WM_STATE_HIDDEN")) != atoms + count;
}

// Unlike the toolkit's minimise, this leaves the window's initial-state hint alone,
// so the window is not taken for iconic when it is mapped again later.
void X11Desktop::MinimizeWindow(QWindow& window) {
    SendToWindowManager(NativeWindow(window), "WM_CHANGE_STATE", {XCB_ICCCM_WM_STATE_ICONIC});
}

void X11Desktop::MaximizeWindow(QWindow& window) {
    SendToWindowManager(NativeWindow(window), "_NET_WM_STATE",
                        {kNetWmStateAdd, Atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                         Atom("_NET_WM_STATE_MAXIMIZED_HORZ"), kSourceApplication});
}

// ICCCM 4.1.4: once the window manager has let go of a withdrawn window, it removes
// the window's WM_STATE or sets it to Withdrawn.
void X11Desktop::WaitForWithdrawal(QWindow& ownWindow, std::chrono::milliseconds limit) {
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
