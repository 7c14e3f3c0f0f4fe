#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

// A connection of the test's own to a display, for looking at the X server's state
// (grabs, lock keys, pixels) without going through the program.
class TestConnection {
public:
    explicit TestConnection(const std::string& display)
        : c_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(c_)) throw std::runtime_error("no display " + display);
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    ~TestConnection() { xcb_disconnect(c_); }
    TestConnection(const TestConnection&) = delete;
    TestConnection& operator=(const TestConnection&) = delete;

    xcb_connection_t* Get() const { return c_; }
    xcb_window_t Root() const { return screen_->root; }

    xcb_keycode_t PrintKeycode() const {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, XK_Print);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        return code;
    }

    // Whether this connection can grab Print with the modifiers, which it can only when
    // no other client holds that chord. A grab it gets is given back at once.
    bool CanGrabPrint(uint16_t modifiers) const {
        const xcb_keycode_t key = PrintKeycode();
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_grab_key_checked(c_, false, Root(), modifiers, key,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool taken = error == nullptr;
        std::free(error);
        if (taken) xcb_ungrab_key(c_, key, Root(), modifiers);
        xcb_flush(c_);
        return taken;
    }

    // Grabs Print with the modifiers through XInput 2 for all master keyboards, as GNOME
    // Shell takes its keys; whether the server granted it. The grab lasts as long as the
    // connection.
    bool HoldPrintThroughXInput2(uint16_t modifiers) const {
        const uint32_t mask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS;
        const uint32_t state = modifiers;
        auto* reply = xcb_input_xi_passive_grab_device_reply(
            c_,
            xcb_input_xi_passive_grab_device(
                c_, XCB_CURRENT_TIME, Root(), XCB_CURSOR_NONE, PrintKeycode(),
                XCB_INPUT_DEVICE_ALL_MASTER, 1, 1, XCB_INPUT_GRAB_TYPE_KEYCODE,
                XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
                XCB_INPUT_GRAB_OWNER_NO_OWNER, &mask, &state),
            nullptr);
        const bool granted = reply && reply->num_modifiers == 0;
        std::free(reply);
        return granted;
    }

    // A new unmapped top-level window of this connection, for its properties.
    xcb_window_t CreateWindow() const {
        const xcb_window_t window = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, Root(), 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
        return window;
    }

    // Sets an 8-bit property of the window to the bytes, with the type named; returns
    // once the server has it.
    void SetTextProperty(xcb_window_t window, const char* property, const char* type,
                         const std::string& bytes) const {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom(type), 8,
                            static_cast<uint32_t>(bytes.size()), bytes.data());
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    }

    xcb_atom_t Atom(const char* name) const {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, false, static_cast<uint16_t>(std::string(name).size()), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    // Whether this connection can grab the pointer, which it can only when no other
    // client holds it. A grab it gets is given back at once.
    bool CanGrabPointer() const {
        auto* reply = xcb_grab_pointer_reply(
            c_,
            xcb_grab_pointer(c_, false, Root(), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                             XCB_WINDOW_NONE, XCB_CURSOR_NONE, XCB_CURRENT_TIME),
            nullptr);
        const bool taken = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (taken) xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        return taken;
    }

    // Whether this connection can grab the keyboard, which it can only when no other
    // client holds it. A grab it gets is given back at once.
    bool CanGrabKeyboard() const {
        auto* reply =
            xcb_grab_keyboard_reply(c_,
                                    xcb_grab_keyboard(c_, false, Root(), XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        const bool taken = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (taken) xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        return taken;
    }

    // Whether the window and all its ancestors are mapped, as the server has it now.
    bool Viewable(xcb_window_t window) const {
        auto* reply =
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }

    // The modifier and lock bits in force now.
    uint16_t ModifierState() const {
        auto* reply = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, Root()), nullptr);
        const uint16_t mask = reply ? reply->mask : 0;
        std::free(reply);
        return mask;
    }

    // The root's pixels now, read with plain get-image, which the program does not use.
    Bitmap32 ReadRoot(const Rect& area) const {
        Bitmap32 picture(area.Width(), area.Height());
        auto* reply = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), static_cast<int16_t>(area.Left),
                          static_cast<int16_t>(area.Top), static_cast<uint16_t>(area.Width()),
                          static_cast<uint16_t>(area.Height()), ~0u),
            nullptr);
        if (!reply) throw std::runtime_error("get-image failed");
        const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                picture.Pixel(x, y) = data[y * picture.Width() + x] | 0xFF000000u;
        std::free(reply);
        return picture;
    }

private:
    xcb_connection_t* c_;
    xcb_screen_t* screen_;
};
