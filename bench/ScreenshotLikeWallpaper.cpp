// Makes the screenshot-like test picture, or the picture of a PNG file of the screen's
// size, the root window's background on the display in $DISPLAY, so that a capture of
// the whole screen meets desktop-like content or a photograph:
//   pmds-screenshot-like-wallpaper [PICTURE.png]
// The background stays when the tool ends (the pixmap is kept by the server).
#include "LibpngReference.h"
#include "RootBackground.h"
#include "TestPictures.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

// The picture of a PNG file, if libpng reads it and it has the given size.
std::optional<Bitmap32> PictureOfFile(const char* path, int width, int height) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    const DecodedPng png = DecodePngWithLibpng(bytes);
    if (png.width != width || png.height != height) return std::nullopt;
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* rgb = &png.rgb[3 * (static_cast<size_t>(y) * width + x)];
            picture.Pixel(x, y) = MakeColor32(rgb[0], rgb[1], rgb[2]);
        }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "pmds-screenshot-like-wallpaper: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const std::optional<Bitmap32> picture =
        argc > 1 ? PictureOfFile(argv[1], width, height) : MakeScreenshotLikePicture(width, height);
    if (!picture) {
        std::fprintf(stderr, "pmds-screenshot-like-wallpaper: %s is no PNG of %d x %d\n", argv[1],
                     width, height);
        return 1;
    }
    SetRootBackground(connection, *picture);
    xcb_disconnect(connection);
    return 0;
}
