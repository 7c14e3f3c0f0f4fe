// The built program under each window manager the test session can run (the build runs
// this program once per manager, see tests/CMakeLists.txt): shots leave our window out
// and match what the display shows pixel for pixel, a window shot is the window's
// visible frame, Esc hides and a second start brings the window back, the first shot
// places the window and later ones keep it, and a maximise does not unroll it.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "LibpngReference.h"
#include "ProgramUnderTest.h"
#include "TestClientPattern.h"
#include "TestClientWindow.h"
#include "TestConnection.h"
#include "WindowManagerState.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr char kWindowClass[] = "TfrmPMDMain";

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(const std::optional<Rect>& r) {
    if (!r) return "nothing";
    return "(" + std::to_string(r->Left) + "," + std::to_string(r->Top) + ")-(" +
           std::to_string(r->Right) + "," + std::to_string(r->Bottom) + ")";
}

// Where the picture differs from what the display showed: the count of differing
// pixels and the rectangle around them, or "none".
std::string Differences(const DecodedPng& shot, const Bitmap32& screen) {
    if (shot.width != screen.Width() || shot.height != screen.Height())
        return "size " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
               " instead of " + std::to_string(screen.Width()) + "x" +
               std::to_string(screen.Height());
    const std::vector<uint8_t> expected = RgbBytesOf(screen);
    int64_t count = 0;
    Rect around{shot.width, shot.height, 0, 0};
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * shot.width + x) * 3;
            if (std::equal(&shot.rgb[at], &shot.rgb[at] + 3, &expected[at])) continue;
            ++count;
            around = Rect{std::min(around.Left, x), std::min(around.Top, y),
                          std::max(around.Right, x + 1), std::max(around.Bottom, y + 1)};
        }
    if (count == 0) return "none";
    return std::to_string(count) + " pixels within " + Text(around);
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The heights a window is given, as its ConfigureNotify events report them to a
// connection of the test's own.
class HeightWatch {
public:
    HeightWatch(const std::string& display, xcb_window_t window) : connection_(display) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_.Get(), window, XCB_CW_EVENT_MASK, &mask);
        free(xcb_get_input_focus_reply(connection_.Get(), xcb_get_input_focus(connection_.Get()),
                                       nullptr));
    }
    // Takes in the events so far; then the tallest height seen and the latest one.
    void Update() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.Get())) {
            if ((event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
                latest_ = reinterpret_cast<xcb_configure_notify_event_t*>(event)->height;
                tallest_ = std::max(tallest_, latest_);
            }
            std::free(event);
        }
    }
    int Tallest() const { return tallest_; }
    int Latest() const { return latest_; }

private:
    TestConnection connection_;
    int tallest_ = 0;
    int latest_ = 0;
};

class WindowManagersTest : public testing::Test {
protected:
    void TearDown() override {
        program.Stop();
        if (trayHostStopped) TestSession().StartTrayHost();
    }

    WindowManagerKind Manager() const { return TestSession().WindowManager(); }

    // The way the session starts without a notification area.
    void StopTrayHost() {
        if (!TestSession().TrayHostRunning()) return;
        TestSession().StopTrayHost();
        trayHostStopped = true;
    }

    void StartProgramWindow() {
        program = StartProgram(desktop.Display(), runtime.Path());
        window = desktop.WaitForWindowByClass(kWindowClass, 20s).value_or(0);
        ASSERT_NE(window, 0u) << "the main window did not appear";
        ASSERT_TRUE(WaitUntil([&] { return ShownInFront(); }, 10s)) << "shown in front";
    }

    // Mapped and not minimised: some managers keep a minimised window mapped.
    bool Shown() {
        return desktop.WindowViewable(window) &&
               WindowManagerState(desktop.Display()).StateOf(static_cast<xcb_window_t>(window)) !=
                   WindowManagerState::IcccmState::Iconic;
    }
    bool ShownInFront() {
        return Shown() &&
               (Manager() == WindowManagerKind::None || desktop.ActiveWindow() == window);
    }
    int64_t Height() { return desktop.WindowGeometry(window).value_or(Rect{}).Height(); }

    // Captures the screen by its hotkey; done when the window is back in front.
    void CaptureScreen() {
        desktop.Key("Print");
        WaitUntil([&] { return !Shown(); }, 5s);  // the window hides for the shot
        ASSERT_TRUE(WaitUntil([&] { return ShownInFront(); }, 10s)) << "shown again";
    }

    DecodedPng CopiedPicture() {
        desktop.Key("ctrl+c");
        std::string png;
        WaitUntil(
            [&] {
                png = desktop.ReadClipboard("image/png");
                return !png.empty();
            },
            10s);
        return DecodePngWithLibpng({png.begin(), png.end()});
    }

    // An xterm in front, at a known place, showing nothing that changes.
    std::unique_ptr<ChildProcess> StartXterm() {
        ChildProcess::Options options;
        options.environment = {TestSession().DisplayVariable()};
        options.stderrPath = "/dev/null";
        auto xterm = std::make_unique<ChildProcess>(
            std::vector<std::string>{"xterm", "-geometry", "60x15+300+200", "-title",
                                     "xterm under test", "-e", "cat"},
            options);
        xtermWindow = desktop.WaitForWindowByClass("xterm", 20s).value_or(0);
        if (xtermWindow == 0) return xterm;
        desktop.Run({"xdotool",
                     Manager() == WindowManagerKind::None ? "windowfocus" : "windowactivate",
                     std::to_string(xtermWindow)});
        WaitUntil([&] { return Focused(xtermWindow); }, 10s);
        WaitUntilDrawn(desktop.FrameGeometry(xtermWindow).value_or(Rect{}));
        return xterm;
    }

    // A compositing manager fades and grows a window in after it is mapped: drawn is
    // when the middle of the area shows the terminal's white and the area has stopped
    // changing.
    void WaitUntilDrawn(const Rect& area) {
        const Rect middle{(area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2,
                          (area.Left + area.Right) / 2 + 1, (area.Top + area.Bottom) / 2 + 1};
        Bitmap32 last = probe.ReadRoot(area);
        ASSERT_TRUE(WaitUntil(
            [&] {
                Bitmap32 now = probe.ReadRoot(area);
                const bool same = now == last;
                last = std::move(now);
                return same && probe.ReadRoot(middle).Pixel(0, 0) == 0xFFFFFFFFu;
            },
            10s, 100ms))
            << "the xterm is drawn";
    }

    // Whether the window holds the input focus, itself or through a child.
    bool Focused(unsigned long w) {
        auto* reply =
            xcb_get_input_focus_reply(probe.Get(), xcb_get_input_focus(probe.Get()), nullptr);
        xcb_window_t focus = reply ? reply->focus : 0;
        std::free(reply);
        while (focus != 0 && focus != probe.Root()) {
            if (focus == w) return true;
            auto* tree =
                xcb_query_tree_reply(probe.Get(), xcb_query_tree(probe.Get(), focus), nullptr);
            focus = tree ? tree->parent : 0;
            std::free(tree);
        }
        return false;
    }

    // Runs a command-line capture to a file, with the steps that a pick needs between.
    // `--capture window`, picking with a click in the middle of the client rectangle once
    // the pick holds the pointer.
    DecodedPng PickedShot(const Rect& client) {
        return CommandLineShot("window", [&] {
            ASSERT_TRUE(WaitUntil([&] { return !probe.CanGrabPointer(); }, 10s)) << "a pick runs";
            desktop.Click(static_cast<int>((client.Left + client.Right) / 2),
                          static_cast<int>((client.Top + client.Bottom) / 2));
        });
    }

    DecodedPng CommandLineShot(const std::string& kind, const std::function<void()>& between) {
        const fs::path file = output.Path() + "/" + kind + ".png";
        ChildProcess::Options options;
        options.environment = {TestSession().DisplayVariable(),
                               "XDG_RUNTIME_DIR=" + runtime.Path()};
        options.stderrPath = output.Path() + "/errors.txt";
        ChildProcess command({ProgramPath(), "--capture", kind, "--output", file}, options);
        between();
        const std::optional<int> exitCode = command.Wait(20s);
        const std::vector<uint8_t> errors = ReadBytes(options.stderrPath);
        EXPECT_EQ(exitCode, 0) << std::string(errors.begin(), errors.end());
        return DecodePngWithLibpng(ReadBytes(file));
    }

    DesktopDriver desktop{TestSession().Display()};
    TestConnection probe{TestSession().Display()};
    PrivateFolder runtime;
    PrivateFolder output;
    ChildProcess program;
    unsigned long window = 0;
    unsigned long xtermWindow = 0;
    bool trayHostStopped = false;
};

// Without a notification area the window cannot hide there: it leaves the screen in
// another way, which no window manager animates and which works without one.
TEST_F(WindowManagersTest, TheFirstScreenShotWithoutATrayShowsTheDesktopWithoutOurWindow) {
    StopTrayHost();
    TestClientWindow::Options something;
    something.geometry = Rect{1200, 600, 1600, 900};
    something.overrideRedirect = true;
    TestClientWindow pattern(TestSession(), something);
    // A compositing manager shows the window a little after it is mapped.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return probe.ReadRoot(Rect{1210, 610, 1211, 611}).Pixel(0, 0) ==
                       (kTestClientTopLeft | 0xFF000000u) &&
                   probe.ReadRoot(Rect{1590, 890, 1591, 891}).Pixel(0, 0) ==
                       (kTestClientBottomRight | 0xFF000000u);
        },
        10s));
    const Bitmap32 before = probe.ReadRoot(Rect{0, 0, 1920, 1080});
    ASSERT_NO_FATAL_FAILURE(StartProgramWindow());

    ASSERT_NO_FATAL_FAILURE(CaptureScreen());
    const DecodedPng shot = CopiedPicture();
    ASSERT_EQ(shot.error, "");
    EXPECT_EQ(Differences(shot, before), "none");
}

struct HideCase {
    const char* name;
    bool trayHost;
};
void PrintTo(const HideCase& row, std::ostream* out) { *out << row.name; }

class HideAndBringBack : public WindowManagersTest, public testing::WithParamInterface<HideCase> {};

TEST_P(HideAndBringBack, EscapeHidesTheWindowAndASecondStartBringsItBack) {
    if (!GetParam().trayHost) StopTrayHost();
    ASSERT_NO_FATAL_FAILURE(StartProgramWindow());
    desktop.Key("Escape");
    EXPECT_TRUE(WaitUntil([&] { return !Shown(); }, 10s)) << "Esc hides the window";

    ChildProcess second = StartProgram(desktop.Display(), runtime.Path());
    EXPECT_EQ(second.Wait(10s), 1) << "the second start hands over";
    EXPECT_TRUE(WaitUntil([&] { return ShownInFront(); }, 10s)) << "and the window is back";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, HideAndBringBack,
                         testing::Values(HideCase{"InTheTray", true},
                                         HideCase{"WithoutATray", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowManagersTest, TheActiveWindowShotIsTheVisibleFrameOfTheFocusedXterm) {
    const auto xterm = StartXterm();
    ASSERT_NE(xtermWindow, 0u);
    ASSERT_TRUE(Focused(xtermWindow));
    const DecodedPng shot = CommandLineShot("active", [] {});
    ASSERT_EQ(shot.error, "");
    const std::optional<Rect> frame = desktop.FrameGeometry(xtermWindow);
    ASSERT_TRUE(frame);
    EXPECT_EQ(Differences(shot, probe.ReadRoot(*frame)), "none");
}

TEST_F(WindowManagersTest, ThePickerTakesTheTopLevelFrameOfTheWindowUnderThePointer) {
    const auto xterm = StartXterm();
    ASSERT_NE(xtermWindow, 0u);
    const std::optional<Rect> client = desktop.WindowGeometry(xtermWindow);
    ASSERT_TRUE(client);
    // Inside the terminal's text area, a window of its own within the top-level; in its
    // middle, away from the hint in the screen's corner.
    const DecodedPng shot = PickedShot(*client);
    ASSERT_EQ(shot.error, "");
    const std::optional<Rect> frame = desktop.FrameGeometry(xtermWindow);
    ASSERT_TRUE(frame);
    EXPECT_EQ(Differences(shot, probe.ReadRoot(*frame)), "none");
}

// A window that draws its own frame paints its shadow within its own bounds; a shot of
// it leaves the shadow out.
TEST_F(WindowManagersTest, TheShotOfAWindowThatDrawsItsOwnFrameLeavesItsShadowOut) {
    TestClientWindow::Options options;
    options.geometry = Rect{500, 300, 900, 600};
    options.shadow = 12;
    TestClientWindow drawsItsFrame(TestSession(), options);
    const std::optional<Rect> client = desktop.WindowGeometry(drawsItsFrame.Id());
    ASSERT_TRUE(client);
    const DecodedPng shot = PickedShot(*client);
    ASSERT_EQ(shot.error, "");
    const Rect withoutShadow{client->Left + 12, client->Top + 12, client->Right - 12,
                             client->Bottom - 12};
    EXPECT_EQ(Differences(shot, probe.ReadRoot(withoutShadow)), "none");
}

TEST_F(WindowManagersTest, TheFirstShotPlacesTheWindowAndLaterShotsKeepItWhereItIs) {
    ASSERT_NO_FATAL_FAILURE(StartProgramWindow());
    ASSERT_NO_FATAL_FAILURE(CaptureScreen());
    const std::optional<Rect> placed = desktop.FrameGeometry(window);
    ASSERT_TRUE(placed);
    if (Manager() != WindowManagerKind::I3) {  // a tiling manager places every window
        const std::optional<Rect> workArea = WindowManagerState(desktop.Display()).WorkArea();
        const Rect area = workArea.value_or(Rect{0, 0, 1920, 1080});
        EXPECT_EQ(placed->Left, area.Width() / 10);
        EXPECT_EQ(placed->Top, area.Height() / 10);
        EXPECT_EQ(desktop.WindowGeometry(window).value_or(Rect{}).Width(), area.Width() * 8 / 10);
    }

    ASSERT_NO_FATAL_FAILURE(CaptureScreen());
    ASSERT_NO_FATAL_FAILURE(CaptureScreen());
    EXPECT_EQ(Text(desktop.FrameGeometry(window)), Text(placed));
}

// Double-clicking the title bar under mutter or fluxbox maximises even a window whose
// height is fixed; the rolled-up window goes back to its height.
TEST_F(WindowManagersTest, AMaximiseOfTheRolledUpWindowLeavesItAtItsRolledUpHeight) {
    if (Manager() != WindowManagerKind::Mutter && Manager() != WindowManagerKind::Fluxbox)
        GTEST_SKIP() << "this manager keeps a window of fixed height from maximising";
    ASSERT_NO_FATAL_FAILURE(StartProgramWindow());
    const int64_t rolledUp = Height();
    HeightWatch heights(desktop.Display(), static_cast<xcb_window_t>(window));

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = Atom(probe.Get(), "_NET_WM_STATE");
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = Atom(probe.Get(), "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = Atom(probe.Get(), "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2;  // asked for by the user
    xcb_send_event(probe.Get(), 0, probe.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(probe.Get());

    ASSERT_TRUE(WaitUntil(
        [&] {
            heights.Update();
            return heights.Tallest() > rolledUp;
        },
        10s))
        << "the window manager maximised the window";
    EXPECT_TRUE(WaitUntil(
        [&] {
            heights.Update();
            return heights.Latest() == rolledUp;
        },
        10s))
        << "rolled up again at " << rolledUp << ", not " << heights.Latest();
    EXPECT_EQ(Height(), rolledUp);
}

}  // namespace
