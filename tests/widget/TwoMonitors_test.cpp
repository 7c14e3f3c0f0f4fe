// A desktop of two monitors of different sizes side by side: the screen capture takes
// the bounding rectangle of both in one picture.
#include "CaptureFixture.h"
#include "MainWindowUnderTest.h"
#include "PatternClient.h"
#include "TestPictures.h"

#include <gtest/gtest.h>
#include <sys/uio.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>
#include <QGuiApplication>
#include <QScreen>

#include <optional>

namespace {

using namespace capture_test;

// Creates the atom if the server does not know the name yet, as the 0 for only_if_exists asks.
// Gives 0, which is no atom, when no reply comes. The reply is allocated by xcb and belongs to the
// caller, hence the free, which accepts null.
xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// Defines a RandR monitor; with an output it replaces that output's own monitor. The
// request is put together here because the xcb_randr_set_monitor of libxcb 1.15 sends
// a wrong length and the server closes the connection.
uint8_t SetMonitor(const TestConnection& c, const std::string& name, const Rect& r,
                   std::optional<xcb_randr_output_t> output) {
    // Laid out as the request's data goes over the wire: the fixed part, directly followed by the
    // list of outputs, here of one entry at most. The empty braces zero the fields that are not
    // set below.
    struct {
        xcb_randr_monitor_info_t info;
        xcb_randr_output_t output;
    } monitor{};
    monitor.info.name = Atom(c.Get(), name);
    // Must agree with the number of bytes sent in parts[3], because the server works out the
    // expected length from this count.
    monitor.info.nOutput = output ? 1 : 0;
    monitor.info.x = static_cast<int16_t>(r.Left);
    monitor.info.y = static_cast<int16_t>(r.Top);
    monitor.info.width = static_cast<uint16_t>(r.Width());
    monitor.info.height = static_cast<uint16_t>(r.Height());
    // Four pixels to a millimetre, about 102 dpi: a monitor 1280 pixels wide is given as 320 mm.
    monitor.info.width_in_millimeters = static_cast<uint32_t>(r.Width() / 4);
    monitor.info.height_in_millimeters = static_cast<uint32_t>(r.Height() / 4);
    monitor.output = output.value_or(0);
    xcb_randr_set_monitor_request_t request{};
    request.window = c.Root();
    // Two parts, the RandR extension, the request's number in it, and 1 for a request that has no
    // reply.
    static const xcb_protocol_request_t kSetMonitor = {2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    iovec parts[4];  // xcb uses the two before the request's own
    // The opcodes and the length in the request's head are left at zero here; xcb_send_request
    // fills them in, the length from the sizes of the parts.
    parts[2] = {&request, sizeof request};
    parts[3] = {&monitor, output ? sizeof monitor : sizeof monitor.info};
    // Sent as checked, so that an error comes back through xcb_request_check, which waits for the
    // server's verdict, and not through the event queue.
    const xcb_void_cookie_t cookie{
        xcb_send_request(c.Get(), XCB_REQUEST_CHECKED, parts + 2, &kSetMonitor)};
    xcb_generic_error_t* error = xcb_request_check(c.Get(), cookie);
    // X error codes start at 1, so 0 can stand for success.
    const uint8_t code = error ? error->error_code : 0;
    std::free(error);
    return code;
}

// Counts active monitors only, as the last argument 1 asks, and gives 0 if there is no reply.
int MonitorCount(const TestConnection& c) {
    auto* reply = xcb_randr_get_monitors_reply(
        c.Get(), xcb_randr_get_monitors(c.Get(), c.Root(), 1), nullptr);
    const int count = reply ? static_cast<int>(reply->nMonitors) : 0;
    std::free(reply);
    return count;
}

// Gives 0 when the server has no output or does not reply. The length is checked first because an
// empty list has no first entry.
xcb_randr_output_t FirstOutput(const TestConnection& c) {
    auto* reply = xcb_randr_get_screen_resources_current_reply(
        c.Get(), xcb_randr_get_screen_resources_current(c.Get(), c.Root()), nullptr);
    xcb_randr_output_t output = 0;
    if (reply && xcb_randr_get_screen_resources_current_outputs_length(reply) > 0)
        output = xcb_randr_get_screen_resources_current_outputs(reply)[0];
    std::free(reply);
    return output;
}

TEST(TwoMonitors, ScreenCaptureTakesTheBoundingRectangleOfBoth) {
    TestConnection probe(TestSession().Display());
    auto* version = xcb_randr_query_version_reply(
        probe.Get(), xcb_randr_query_version(probe.Get(), 1, 5), nullptr);
    // Monitors came with RandR 1.5, so an older server cannot run this test at all.
    ASSERT_TRUE(version && (version->major_version > 1 || version->minor_version >= 5));
    std::free(version);
    // The left monitor takes over the existing output, which replaces the monitor the server had
    // made for it; the right one has no output. Together they span 1920 x 1080, and below the
    // right one 360 rows belong to no monitor.
    ASSERT_EQ(SetMonitor(probe, "LEFT", Rect{0, 0, 1280, 1080}, FirstOutput(probe)), 0);
    ASSERT_EQ(SetMonitor(probe, "RIGHT", Rect{1280, 0, 1920, 720}, std::nullopt), 0);
    ASSERT_EQ(MonitorCount(probe), 2);
    // The server has both monitors by now, but Qt learns of them from events, which have to be
    // processed before the program's capture relies on its list of screens.
    EXPECT_TRUE(PumpUntil([] { return QGuiApplication::screens().size() == 2; }))
        << "Qt sees both monitors";

    // Across the border of the two monitors.
    const Rect place{1000, 100, 1000 + 601, 100 + 401};
    PatternClient pattern(TestSession().Display(), place);
    DesktopDriver driver(TestSession().Display());
    // The area the pattern really has is read back, since a window manager may move a window, and
    // the next two checks make sure that it still crosses the border at x = 1280.
    const Rect client = driver.WindowGeometry(pattern.Window()).value();
    ASSERT_LT(client.Left, 1280);
    ASSERT_GT(client.Right, 1280);

    MainWindowUnderTest window;
    MainWindow& form = window.MakeWindow();
    ASSERT_TRUE(window.ShowWindow());
    form.Capture().CaptureScreen();
    const Bitmap32& picture = form.Document().Picture();
    ASSERT_EQ(picture.Width(), 1920);
    ASSERT_EQ(picture.Height(), 1080);
    // The desktop's bounding rectangle starts at (0, 0), so screen coordinates are picture
    // coordinates and the client area can be cut out directly. Pixels lost or shifted at the
    // border would differ from the pattern.
    EXPECT_EQ(CopyOf(picture, client), MakePatternPicture(601, 401));
}

// The primary monitor on the right, not at the desktop's corner: the window's first
// place is measured from the primary monitor's corner.
TEST(TwoMonitors, TheFirstPictureIsPlacedOnThePrimaryMonitor) {
    MainWindowUnderTest window;
    // The fake platform is put in place and filled before the window is made, so the window sees
    // this monitor layout from the start.
    FakeDesktop& desktop = *window.UseFakePlatform().desktop;
    desktop.primaryScreenRect = Rect{896, 0, 896 + 1024, 768};
    desktop.workArea = desktop.primaryScreenRect;
    MainWindow& form = window.MakeWindow();
    ASSERT_TRUE(window.ShowWindow());
    window.PutPicture(MakeScreenshotLikePicture(640, 480));
    // One tenth of the primary monitor's size, measured from its own corner: 896 + 102 = 998 and
    // 76. Measured from the desktop's corner, the window would land at x = 102, on the other
    // monitor.
    const int left = 896 + 1024 / 10;
    const int top = 768 / 10;
    DesktopDriver driver(TestSession().Display());
    // Lives outside the condition so that the failure message can show the last frame seen, or -1
    // if there was none.
    std::optional<Rect> frame;
    EXPECT_TRUE(PumpUntil([&] {
        frame = driver.FrameGeometry(static_cast<unsigned long>(form.winId()));
        return frame && frame->Left == left && frame->Top == top;
    })) << "the frame is at ("
        << (frame ? frame->Left : -1) << ", " << (frame ? frame->Top : -1) << "), not (" << left
        << ", " << top << ")";
}

}  // namespace
