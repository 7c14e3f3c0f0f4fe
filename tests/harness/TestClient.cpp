// test-client: a plain X window for tests, placed and titled as asked, painted with a
// known pattern, counting the button presses it receives.
//
//   test-client [--title TEXT] [--latin1-name TEXT] [--geometry X,Y,W,H]
//               [--child X,Y,W,H] [--override-redirect] [--presses FILE]
//               [--ready FILE] [--grab-pointer] [--grab-keyboard] [--vanish-on-raise]
//               [--shadow PIXELS]
//
// --title sets _NET_WM_NAME and WM_NAME in UTF-8; --latin1-name sets only WM_NAME, as a
// Latin-1 STRING (the title is given in UTF-8 and converted). --child adds a child
// window (a control). --presses rewrites FILE with the number of presses after each
// one. --ready writes the window id (decimal) to FILE once the window is mapped, and,
// with --grab-pointer or --grab-keyboard, once the pointer or the keyboard is held by an
// active grab. --vanish-on-raise destroys the window and ends the program as soon as
// someone asks to restack it, as a program activating it does (the window manager
// answers such a request with a ConfigureNotify). --shadow makes the window one that
// draws its own frame, as a GTK program does: it asks for no window-manager decoration
// and says that the outer PIXELS on each side are its shadow (_GTK_FRAME_EXTENTS). The
// pattern:
// the window's quadrants red, green (top right), blue (bottom left) and white, the
// child yellow; see TestClientPattern.h.
#include "TestClientPattern.h"

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace {

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Options {
    std::optional<std::string> title;
    std::optional<std::string> latin1Name;
    Box geometry{100, 100, 300, 200};
    std::optional<Box> child;
    bool overrideRedirect = false;
    bool grabPointer = false;
    bool grabKeyboard = false;
    bool vanishOnRaise = false;
    std::optional<uint32_t> shadow;
    std::string pressesPath;
    std::string readyPath;
};

Box ParseBox(const char* text) {
    Box box;
    if (std::sscanf(text, "%d,%d,%d,%d", &box.x, &box.y, &box.width, &box.height) != 4) {
        std::fprintf(stderr, "test-client: bad box %s\n", text);
        std::exit(2);
    }
    return box;
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        auto value = [&] {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "test-client: %s needs a value\n", name.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (name == "--title")
            options.title = value();
        else if (name == "--latin1-name")
            options.latin1Name = value();
        else if (name == "--geometry")
            options.geometry = ParseBox(value());
        else if (name == "--child")
            options.child = ParseBox(value());
        else if (name == "--override-redirect")
            options.overrideRedirect = true;
        else if (name == "--grab-pointer")
            options.grabPointer = true;
        else if (name == "--grab-keyboard")
            options.grabKeyboard = true;
        else if (name == "--vanish-on-raise")
            options.vanishOnRaise = true;
        else if (name == "--shadow")
            options.shadow = static_cast<uint32_t>(std::stoul(value()));
        else if (name == "--presses")
            options.pressesPath = value();
        else if (name == "--ready")
            options.readyPath = value();
        else {
            std::fprintf(stderr, "test-client: unknown option %s\n", name.c_str());
            std::exit(2);
        }
    }
    return options;
}

// Replaces the file in one step, so a reader never sees it half written.
void WriteFile(const std::string& path, const std::string& text) {
    if (path.empty()) return;
    const std::string temporary = path + ".part";
    std::ofstream(temporary) << text << '\n';
    std::rename(temporary.c_str(), path.c_str());
}

std::string Utf8ToLatin1(const std::string& utf8) {
    std::string latin1;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xC0 && i + 1 < utf8.size())
            latin1 += static_cast<char>(((c & 0x1F) << 6) |
                                        (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        else
            latin1 += static_cast<char>(c);
    }
    return latin1;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

void SetText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
             const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, text.size(), text.data());
}

void Fill(xcb_connection_t* c, xcb_window_t w, xcb_gcontext_t gc, uint32_t color, int x, int y,
          int width, int height) {
    xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &color);
    const xcb_rectangle_t r{static_cast<int16_t>(x), static_cast<int16_t>(y),
                            static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
    xcb_poly_fill_rectangle(c, w, gc, 1, &r);
}

void PaintWindow(xcb_connection_t* c, xcb_window_t w, xcb_gcontext_t gc, const Box& box) {
    const int halfWidth = box.width / 2, halfHeight = box.height / 2;
    Fill(c, w, gc, kTestClientTopLeft, 0, 0, halfWidth, halfHeight);
    Fill(c, w, gc, kTestClientTopRight, halfWidth, 0, box.width - halfWidth, halfHeight);
    Fill(c, w, gc, kTestClientBottomLeft, 0, halfHeight, halfWidth, box.height - halfHeight);
    Fill(c, w, gc, kTestClientBottomRight, halfWidth, halfHeight, box.width - halfWidth,
         box.height - halfHeight);
}

bool GrabPointer(xcb_connection_t* c, xcb_window_t window) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto* reply = xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, window, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, XCB_CURSOR_NONE,
                             XCB_CURRENT_TIME),
            nullptr);
        const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (granted) return true;
        usleep(20000);
    }
    return false;
}

bool GrabKeyboard(xcb_connection_t* c, xcb_window_t window) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto* reply =
            xcb_grab_keyboard_reply(c,
                                    xcb_grab_keyboard(c, 0, window, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        if (granted) return true;
        usleep(20000);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "test-client: cannot open the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events =
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const uint32_t values[] = {screen->black_pixel, options.overrideRedirect ? 1u : 0u, events};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, options.geometry.x,
                      options.geometry.y, options.geometry.width, options.geometry.height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);

    const std::string wmClass = std::string("pmds-test-client") + '\0' + "PmdsTestClient" + '\0';
    SetText(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
    const xcb_atom_t utf8String = Atom(c, "UTF8_STRING");
    if (options.title) {
        SetText(c, window, Atom(c, "_NET_WM_NAME"), utf8String, *options.title);
        SetText(c, window, XCB_ATOM_WM_NAME, utf8String, *options.title);
    }
    if (options.latin1Name)
        SetText(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, Utf8ToLatin1(*options.latin1Name));
    if (options.shadow) {
        // Motif hints: the decorations field is valid, and no decoration.
        const uint32_t motif[] = {2, 0, 0, 0, 0};
        const xcb_atom_t motifHints = Atom(c, "_MOTIF_WM_HINTS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, motifHints, motifHints, 32, 5, motif);
        const uint32_t s = *options.shadow;
        const uint32_t extents[] = {s, s, s, s};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_GTK_FRAME_EXTENTS"),
                            XCB_ATOM_CARDINAL, 32, 4, extents);
    }
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, options.geometry.x, options.geometry.y);
    xcb_icccm_size_hints_set_size(&hints, 1, options.geometry.width, options.geometry.height);
    xcb_icccm_set_wm_normal_hints(c, window, &hints);

    xcb_window_t child = XCB_WINDOW_NONE;
    if (options.child) {
        child = xcb_generate_id(c);
        const uint32_t childValues[] = {kTestClientChild, XCB_EVENT_MASK_BUTTON_PRESS};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, child, window, options.child->x,
                          options.child->y, options.child->width, options.child->height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, childValues);
        xcb_map_window(c, child);
    }
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    xcb_map_window(c, window);
    xcb_flush(c);

    int presses = 0;
    WriteFile(options.pressesPath, "0");
    bool ready = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        switch (event->response_type & ~0x80) {
            case XCB_EXPOSE:
                PaintWindow(c, window, gc, options.geometry);
                if (!ready) {
                    ready = true;
                    if (options.grabPointer && !GrabPointer(c, window)) return 1;
                    if (options.grabKeyboard && !GrabKeyboard(c, window)) return 1;
                    WriteFile(options.readyPath, std::to_string(window));
                }
                break;
            case XCB_BUTTON_PRESS:
                WriteFile(options.pressesPath, std::to_string(++presses));
                break;
            case XCB_CONFIGURE_NOTIFY:
                if (ready && options.vanishOnRaise) {
                    std::free(event);
                    xcb_destroy_window(c, window);
                    xcb_disconnect(c);
                    return 0;
                }
                break;
        }
        std::free(event);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return 0;
}
