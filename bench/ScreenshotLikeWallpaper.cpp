// Makes the screenshot-like test picture the root window's background on the display in
// $DISPLAY, so that a capture of the whole screen meets desktop-like content:
//   pmds-screenshot-like-wallpaper
// The background stays when the tool ends (the pixmap is kept by the server).
#include "TestPictures.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "pmds-screenshot-like-wallpaper: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const Bitmap32 picture = MakeScreenshotLikePicture(width, height);

    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    // Bitmap32's rows are the server's 32-bit ZPixmap rows; send as many per request as fit.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const size_t requestBytes = size_t{xcb_get_maximum_request_length(connection)} * 4 - 64;
    const int rowsPerRequest = std::max(1, static_cast<int>(requestBytes / rowBytes));
    for (int y = 0; y < height; y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - y);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, rows, 0, y, 0,
                      screen->root_depth, static_cast<uint32_t>(rowBytes * rows),
                      reinterpret_cast<const uint8_t*>(picture.Row(y)));
    }
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    xcb_set_close_down_mode(connection, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return 0;
}
