// A test client: a window at a given place that shows MakePatternPicture of its size
// (at depth 16 cut to RGB565), repainted on every expose. Prints "ready WINDOW-ID" once the first
// paint is done.
//
//   pmds-pattern-window X Y WIDTH HEIGHT [--exit-on-focus]
//
// With --exit-on-focus it ends as soon as it gets the focus, to stand for a window
// that closes while a capture waits.
#include "TestPictures.h"

#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Arguments {
    int x = 0, y = 0, width = 0, height = 0;
    bool exitOnFocus = false;
};

Arguments Parse(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT [--exit-on-focus]\n", argv[0]);
        std::exit(2);
    }
    Arguments a{std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
    for (int i = 5; i < argc; ++i)
        if (std::strcmp(argv[i], "--exit-on-focus") == 0) a.exitOnFocus = true;
    return a;
}

// The pattern as the server stores it: 32 bits per pixel at depth 24, RGB565 at depth 16
// with each row padded to 32 bits.
std::vector<uint8_t> ServerPixels(const Bitmap32& pattern, uint8_t depth) {
    if (depth != 16) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(pattern.Bits());
        return std::vector<uint8_t>(bytes, bytes + pattern.ByteCount());
    }
    std::vector<uint8_t> pixels;
    for (int y = 0; y < pattern.Height(); ++y) {
        for (int x = 0; x < pattern.Width(); ++x) {
            const Color32 c = pattern.Pixel(x, y);
            const uint16_t v = static_cast<uint16_t>(((RedOf(c) >> 3) << 11) |
                                                     ((GreenOf(c) >> 2) << 5) | (BlueOf(c) >> 3));
            pixels.push_back(static_cast<uint8_t>(v));
            pixels.push_back(static_cast<uint8_t>(v >> 8));
        }
        if (pattern.Width() % 2) pixels.insert(pixels.end(), 2, 0);
    }
    return pixels;
}

// Puts the pattern in bands of rows, each small enough for one request.
void Paint(xcb_connection_t* c, xcb_window_t window, xcb_gcontext_t gc, uint8_t depth,
           const Bitmap32& pattern, const std::vector<uint8_t>& pixels) {
    const size_t rowBytes = pixels.size() / std::max(1, pattern.Height());
    const int bandRows =
        std::max<int>(1, static_cast<int>((1 << 20) / std::max<size_t>(1, rowBytes)));
    for (int top = 0; top < pattern.Height(); top += bandRows) {
        const int rows = std::min(bandRows, pattern.Height() - top);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                      static_cast<uint16_t>(pattern.Width()), static_cast<uint16_t>(rows), 0,
                      static_cast<int16_t>(top), 0, depth, static_cast<uint32_t>(rows * rowBytes),
                      pixels.data() + rowBytes * top);
    }
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = Parse(argc, argv);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const Bitmap32 pattern = MakePatternPicture(args.width, args.height);
    const std::vector<uint8_t> pixels = ServerPixels(pattern, screen->root_depth);

    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel,
                               XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(args.x),
                      static_cast<int16_t>(args.y), static_cast<uint16_t>(args.width),
                      static_cast<uint16_t>(args.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_size_hints_t hints{};
    xcb_icccm_size_hints_set_position(&hints, 1, args.x, args.y);
    xcb_icccm_size_hints_set_size(&hints, 1, args.width, args.height);
    xcb_icccm_set_wm_normal_hints(c, window, &hints);
    const std::string title = "Pattern window";
    xcb_icccm_set_wm_name(c, window, XCB_ATOM_STRING, 8, static_cast<uint32_t>(title.size()),
                          title.c_str());
    const char wmClass[] = "pattern-window\0PatternWindow";
    xcb_icccm_set_wm_class(c, window, sizeof(wmClass), wmClass);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    xcb_map_window(c, window);
    xcb_flush(c);

    bool ready = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const uint8_t type = event->response_type & 0x7F;
        const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
        if (type == XCB_EXPOSE && expose->count == 0) {
            Paint(c, window, gc, screen->root_depth, pattern, pixels);
            if (!ready) {
                std::printf("ready %u\n", window);
                std::fflush(stdout);
                ready = true;
            }
        } else if (type == XCB_FOCUS_IN && args.exitOnFocus && ready) {
            std::free(event);
            break;
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
