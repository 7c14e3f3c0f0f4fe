// Makes the screenshot-like test picture the root window's background on the display in
// $DISPLAY, so that a capture of the whole screen meets desktop-like content:
//   pmds-screenshot-like-wallpaper
// The background stays when the tool ends (the pixmap is kept by the server).
#include "RootBackground.h"
#include "TestPictures.h"

#include <xcb/xcb.h>

#include <cstdio>

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "pmds-screenshot-like-wallpaper: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    SetRootBackground(connection,
                      MakeScreenshotLikePicture(screen->width_in_pixels, screen->height_in_pixels));
    xcb_disconnect(connection);
    return 0;
}
