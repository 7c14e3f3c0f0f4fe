// Requests to the window manager about the state of our own windows. They go to
// the window manager itself rather than through the toolkit, whose own requests
// also change hints the window keeps for the next time it is mapped.
#include "platform/X11Desktop.h"

#include <xcb/xcb_icccm.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t RootOf(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_get_geometry_reply_t, FreeReply> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

constexpr uint32_t kNetWmStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;

}  // namespace

// A client message to the root window about one of our windows, the way ICCCM and
// the window-manager hints ask clients to talk to the window manager.
void X11Desktop::SendToWindowManager(WindowId window, const char* messageType,
                                     std::initializer_list<uint32_t> data) {
    const xcb_window_t root = RootOf(connection_, window);
    if (root == XCB_WINDOW_NONE) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(connection_, messageType);
    std::copy(data.begin(), data.end(), message.data.data32);
    xcb_send_event(connection_, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}

// Unlike the toolkit's minimise, this leaves the window's initial-state hint alone,
// so the window is not taken for iconic when it is mapped again later.
void X11Desktop::MinimizeWindow(WindowId window) {
    SendToWindowManager(window, "WM_CHANGE_STATE", {XCB_ICCCM_WM_STATE_ICONIC});
}

void X11Desktop::MaximizeWindow(WindowId window) {
    SendToWindowManager(window, "_NET_WM_STATE",
                        {kNetWmStateAdd, Atom(connection_, "_NET_WM_STATE_MAXIMIZED_VERT"),
                         Atom(connection_, "_NET_WM_STATE_MAXIMIZED_HORZ"), kSourceApplication});
}
