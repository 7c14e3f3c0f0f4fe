#pragma once

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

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
// The atom of that name, made where the server has none yet; XCB_ATOM_NONE when the
// server does not answer.
inline xcb_atom_t XcbInternAtom(xcb_connection_t* connection, std::string_view name) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

inline bool XcbCheck(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
    return error == nullptr;
}

// The reply to a request the server answers within moments, or null when it failed: the
// thread asks for it over and over for up to `budget`, and only then sleeps until it
// comes. A thread that sleeps is woken late on a busy or virtual machine, and a series
// of short requests would pay that delay for each of them.
template <typename Reply, typename Cookie>
XcbReply<Reply> XcbPollThenWait(xcb_connection_t* connection, Cookie cookie,
                                std::chrono::microseconds budget) {
    xcb_flush(connection);
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    const auto end = std::chrono::steady_clock::now() + budget;
    while (!xcb_poll_for_reply(connection, cookie.sequence, &reply, &error)) {
        if (std::chrono::steady_clock::now() >= end) {
            reply = xcb_wait_for_reply(connection, cookie.sequence, &error);
            break;
        }
        std::this_thread::yield();  // the server may be waiting for this very CPU
    }
    std::free(error);
    return XcbReply<Reply>(static_cast<Reply*>(reply));
}
