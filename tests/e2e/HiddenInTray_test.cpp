// The built program hidden in the notification area while the desktop changes around it:
// another client reads the clipboard it filled, and the tray host goes away and comes
// back. The program runs on, serves the clipboard, docks its icon again and comes back
// to the front at a second start.
#include <gtest/gtest.h>

#include "DesktopDriver.h"
#include "DisplayTestMain.h"
#include "LibpngReference.h"
#include "ProgramUnderTest.h"
#include "TestClientPattern.h"
#include "TestClientWindow.h"
#include "WindowManagerState.h"

using namespace std::chrono_literals;

namespace {

constexpr char kWindowClass[] = "TfrmPMDMain";
constexpr char kProgramInstance[] = "pelimond-screenshot";

class HiddenInTrayTest : public testing::Test {
protected:
    void SetUp() override {
        if (!TestSession().TrayHostRunning()) TestSession().StartTrayHost();
        program = StartProgram(desktop.Display(), runtime.Path());
        window = desktop.WaitForWindowByClass(kWindowClass, 10s).value_or(0);
        ASSERT_NE(window, 0u) << "the main window did not appear";
        ASSERT_TRUE(WaitUntil([&] { return IconDocked(); }, 10s)) << "the icon is in the tray";
    }

    void TearDown() override {
        if (!TestSession().TrayHostRunning()) TestSession().StartTrayHost();
    }

    bool Shown() { return desktop.WindowViewable(window); }

    bool ShownInFront() { return Shown() && desktop.ActiveWindow() == window; }

    // Whether the program's icon window sits in the tray host's panel.
    bool IconDocked() {
        return WindowManagerState(desktop.Display()).TrayIcon(kProgramInstance).has_value();
    }

    // Captures the screen by its hotkey and waits for the window to be back in front.
    void CaptureScreen() {
        desktop.Key("Print");
        WaitUntil([&] { return !Shown(); }, 5s);  // the window hides for the shot
        ASSERT_TRUE(WaitUntil([&] { return ShownInFront(); }, 10s));
    }

    void HideToTray() {
        desktop.Key("Escape");
        ASSERT_TRUE(WaitUntil([&] { return !Shown(); }, 5s)) << "hidden to the tray";
    }

    DesktopDriver desktop{TestSession().Display()};
    PrivateFolder runtime;
    ChildProcess program;
    unsigned long window = 0;
};

TEST_F(HiddenInTrayTest, AnotherClientReadsTheCopiedPictureAfterTheWindowHid) {
    TestClientWindow::Options options;
    options.geometry = Rect{1200, 600, 1600, 900};
    options.overrideRedirect = true;  // exactly there, over everything
    TestClientWindow pattern(TestSession(), options);

    ASSERT_NO_FATAL_FAILURE(CaptureScreen());
    desktop.Key("ctrl+c");
    ASSERT_NO_FATAL_FAILURE(HideToTray());

    const std::string png = desktop.ReadClipboard("image/png");
    const DecodedPng decoded = DecodePngWithLibpng({png.begin(), png.end()});
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.width, 1920);
    ASSERT_EQ(decoded.height, 1080);
    auto rgbAt = [&](int x, int y) {
        const uint8_t* p = &decoded.rgb[(static_cast<size_t>(y) * decoded.width + x) * 3];
        return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    };
    EXPECT_EQ(rgbAt(1210, 610), kTestClientTopLeft);
    EXPECT_EQ(rgbAt(1590, 890), kTestClientBottomRight);
    EXPECT_TRUE(program.Running());
}

TEST_F(HiddenInTrayTest, TheTrayHostGoesAndComesBackAndTheProgramStaysReachable) {
    ASSERT_NO_FATAL_FAILURE(HideToTray());

    TestSession().StopTrayHost();
    EXPECT_TRUE(WaitUntil([&] { return !IconDocked(); }, 5s));
    EXPECT_TRUE(program.Running()) << "the program outlives its tray";

    TestSession().StartTrayHost();
    EXPECT_TRUE(WaitUntil([&] { return IconDocked(); }, 10s)) << "the icon docks in the new tray";
    EXPECT_TRUE(program.Running());

    ChildProcess second = StartProgram(desktop.Display(), runtime.Path());
    EXPECT_EQ(second.Wait(10s), 1);
    EXPECT_TRUE(WaitUntil([&] { return ShownInFront(); }, 10s)) << "a second start brings it back";
}

}  // namespace
