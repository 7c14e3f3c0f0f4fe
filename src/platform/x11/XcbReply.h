#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// Replies and errors of xcb are malloc'ed; these own them.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// The reply to a request, or null when the request failed (for example because the
// window has gone). The error is consumed here, so it never reaches Qt's event queue.
template <typename Cookie, typename ReplyFunction>
auto XcbGet(xcb_connection_t* connection, Cookie cookie, ReplyFunction replyFunction) {
    xcb_generic_error_t* error = nullptr;
    using Reply = std::remove_pointer_t<decltype(replyFunction(connection, cookie, &error))>;
    XcbReply<Reply> reply(replyFunction(connection, cookie, &error));
    std::free(error);
    return reply;
}

// Waits for a checked request without a reply; true when the server carried it out.
inline bool XcbCheck(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    return error == nullptr;
}
