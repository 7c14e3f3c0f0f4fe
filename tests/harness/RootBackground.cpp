/*
 * Uploads a picture into a server-side pixmap in bands of rows, makes that pixmap the root
 * window's background and repaints the root. It returns only after the server has handled the
 * requests.
 */
#include "RootBackground.h"

#include <algorithm>
#include <cstdlib>

void SetRootBackground(xcb_connection_t* connection, const Bitmap32& picture) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const int width = picture.Width();
    const int height = picture.Height();
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    // Bitmap32's rows are the server's 32-bit ZPixmap rows; send as many per request as fit.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // The maximum length is counted in 4-byte units, and 64 bytes are kept back for the request's
    // own header. With 65535 units that leaves 262076 bytes, or 34 rows of a picture 1920 pixels
    // wide (7680 bytes each).
    const size_t requestBytes = size_t{xcb_get_maximum_request_length(connection)} * 4 - 64;
    const int rowsPerRequest = std::max(1, static_cast<int>(requestBytes / rowBytes));
    for (int y = 0; y < height; y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, height - y);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(rows), 0,
                      static_cast<int16_t>(y), 0, screen->root_depth,
                      static_cast<uint32_t>(rowBytes * rows),
                      reinterpret_cast<const uint8_t*>(picture.Row(y)));
    }
    xcb_free_gc(connection, gc);
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
    // A new background shows only when the window is cleared; width and height 0 reach to the
    // window's edges.
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    xcb_set_close_down_mode(connection, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // Waiting for any reply flushes the queue and proves that the server has processed everything
    // sent before it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}
