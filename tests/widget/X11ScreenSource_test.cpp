// The screen source against real X servers: the session's own (depth 24, MIT-SHM), one
// without MIT-SHM and one of depth 16, each with a pattern window at a known place.
#include "platform/x11/X11ScreenSource.h"
#include "DisplayTestMain.h"
#include "PatternClient.h"
#include "TestPictures.h"
#include "platform/x11/X11ToolkitDesktop.h"
#include "platform/x11/X11ToolkitScreenSource.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <memory>
#include <string>

namespace {

constexpr Color32 kBlack = MakeColor32(0, 0, 0);

// A picture sized for overwrite holds whatever its memory held: the grab must write
// every pixel, the black ones outside the screen too.
Bitmap32 UnwrittenPicture(int width, int height) {
    Bitmap32 picture(width, height);
    picture.Fill(MakeColor32(0x12, 0x34, 0x56, 0x00));
    return picture;
}

struct ConnectionDeleter {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

Connection Connect(const std::string& display) {
    Connection c(xcb_connect(display.c_str(), nullptr));
    if (xcb_connection_has_error(c.get())) throw std::runtime_error("no display " + display);
    return c;
}

xcb_screen_t* ScreenOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

// The pattern as a display of depth 16 holds it: each channel cut to 5 or 6 bits and
// widened back to the full range.
Bitmap32 CutTo565(const Bitmap32& picture) {
    Bitmap32 cut = picture;
    auto widen = [](uint8_t value, int bits) {
        const int maximum = (1 << bits) - 1;
        const int v = value >> (8 - bits);
        return static_cast<uint8_t>((v * 255 + maximum / 2) / maximum);
    };
    for (int y = 0; y < cut.Height(); ++y)
        for (int x = 0; x < cut.Width(); ++x) {
            const Color32 c = cut.Pixel(x, y);
            cut.Pixel(x, y) =
                MakeColor32(widen(RedOf(c), 5), widen(GreenOf(c), 6), widen(BlueOf(c), 5));
        }
    return cut;
}

XSession::Options WithoutDesktop(XSession::Options options) {
    options.windowManager = WindowManagerKind::None;
    options.trayHost = false;
    return options;
}

// A server of its own for one case, with a bare pattern window and no window manager.
struct BareServer {
    explicit BareServer(const XSession::Options& options)
        : session(WithoutDesktop(options)),
          connection(Connect(session.Display())),
          pattern(session.Display(), Rect{40, 30, 40 + 333, 30 + 211}) {}
    XSession session;
    Connection connection;
    PatternClient pattern;
};

struct SourceRow {
    std::string name;
    std::vector<std::string> serverArguments;
    int depth;
    size_t stripBytes;
    bool sharesMemory;
};

void PrintTo(const SourceRow& row, std::ostream* out) { *out << row.name; }

class X11ScreenSourceTest : public testing::TestWithParam<SourceRow> {};

TEST_P(X11ScreenSourceTest, ReadsTheWindowPixelExactlyAndBlackensWhatLiesOutside) {
    const SourceRow& row = GetParam();
    XSession::Options options;
    options.width = 640;
    options.height = 480;
    options.depth = row.depth;
    options.serverArguments = row.serverArguments;
    BareServer server(options);
    X11ScreenSource source(server.connection.get(), ScreenOf(server.connection.get()),
                           row.stripBytes);
    const Bitmap32 expected =
        row.depth == 16 ? CutTo565(MakePatternPicture(333, 211)) : MakePatternPicture(333, 211);

    Bitmap32 inside = UnwrittenPicture(333, 211);
    source.Grab(Rect{40, 30, 40 + 333, 30 + 211}, inside);
    EXPECT_EQ(inside, expected);
    EXPECT_EQ(source.SharesMemory(), row.sharesMemory);

    // Hanging over the bottom-right corner of the 640 x 480 root by 10 and 7 pixels.
    Bitmap32 corner = UnwrittenPicture(30, 20);
    source.Grab(Rect{620, 467, 650, 487}, corner);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool outside = x >= 20 || y >= 13;
            if (outside) {
                ASSERT_EQ(corner.Pixel(x, y), kBlack) << x << "," << y;
            }
            ASSERT_EQ(AlphaOf(corner.Pixel(x, y)), 255);
        }

    // Over the top-left corner of the pattern window from outside the root.
    Bitmap32 topLeft = UnwrittenPicture(60, 50);
    source.Grab(Rect{-10, -10, 50, 40}, topLeft);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            if (x < 10 || y < 10) {
                ASSERT_EQ(topLeft.Pixel(x, y), kBlack) << x << "," << y;
            }
            ASSERT_EQ(AlphaOf(topLeft.Pixel(x, y)), 255);
        }
    EXPECT_EQ(topLeft.Pixel(50, 40), expected.Pixel(0, 0));
    EXPECT_EQ(topLeft.Pixel(59, 49), expected.Pixel(9, 9));

    // Wholly outside: black, and no request the server would refuse.
    Bitmap32 beyond = UnwrittenPicture(5, 5);
    source.Grab(Rect{700, 500, 705, 505}, beyond);
    Bitmap32 black(5, 5);
    black.Fill(kBlack);
    EXPECT_EQ(beyond, black);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, X11ScreenSourceTest,
    testing::Values(SourceRow{"SharedMemory", {}, 24, X11ScreenSource::kDefaultStripBytes, true},
                    SourceRow{"SharedMemoryRowByRow", {}, 24, 1, true},
                    SourceRow{"SharedMemoryOddStrips", {}, 24, 3 * 333 * 4 + 5, true},
                    SourceRow{"PlainGetImage",
                              {"-extension", "MIT-SHM"},
                              24,
                              X11ScreenSource::kDefaultStripBytes,
                              false},
                    SourceRow{"PlainGetImageRowByRow", {"-extension", "MIT-SHM"}, 24, 1, false},
                    SourceRow{"Depth16", {}, 16, X11ScreenSource::kDefaultStripBytes, true},
                    SourceRow{"Depth16PlainGetImage", {"-extension", "MIT-SHM"}, 16, 1000, false}),
    [](const testing::TestParamInfo<SourceRow>& info) { return info.param.name; });

TEST(X11ScreenSource, SettleSendsTheHideBeforeItWaits) {
    XSession::Options options;
    options.width = 640;
    options.height = 480;
    BareServer server(options);
    xcb_connection_t* c = server.connection.get();
    X11ScreenSource source(c, ScreenOf(c));
    // A white window of our own over the pattern.
    const xcb_window_t cover = xcb_generate_id(c);
    const uint32_t values[] = {ScreenOf(c)->white_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, ScreenOf(c)->root, 0, 0, 640, 480, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, cover);
    Bitmap32 covered(333, 211);
    source.Grab(Rect{40, 30, 40 + 333, 30 + 211}, covered);
    ASSERT_EQ(covered.Pixel(100, 100), MakeColor32(255, 255, 255));

    // Unmapped without a flush: only if the wait sends it first does the pattern client
    // get the expose in time to repaint before the grab.
    xcb_unmap_window(c, cover);
    source.Settle(std::chrono::milliseconds(300));
    Bitmap32 shown(333, 211);
    source.Grab(Rect{40, 30, 40 + 333, 30 + 211}, shown);
    EXPECT_EQ(shown, MakePatternPicture(333, 211));
}

// The toolkit's screen read over a connection of the source's own: a window the
// toolkit's connection maps, unsent, before the settle is on the screen the grab reads.
TEST(X11ToolkitScreenSource, GrabsWhatTheToolkitAskedForBeforeTheSettle) {
    xcb_connection_t* c = QtXcbConnection();
    const xcb_screen_t* screen = QtXcbScreen();
    X11ToolkitScreenSource source;
    const Rect area{50, 60, 50 + 120, 60 + 80};
    Bitmap32 before = UnwrittenPicture(120, 80);
    source.Grab(area, before);

    const xcb_window_t cover = xcb_generate_id(c);
    const uint32_t values[] = {0xC03010, 1};  // the background pixel; override-redirect
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, screen->root, 50, 60, 120, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, cover);
    source.Settle(std::chrono::milliseconds(0));
    Bitmap32 covered = UnwrittenPicture(120, 80);
    source.Grab(area, covered);
    xcb_destroy_window(c, cover);
    xcb_flush(c);

    Bitmap32 expected(120, 80);
    expected.Fill(MakeColor32(0xC0, 0x30, 0x10));
    EXPECT_EQ(covered, expected);
}

}  // namespace
