// A window of ours hidden for a shot has left the screen once the desktop says so, where
// a compositing manager draws the screen and shows the window until its next frames.
// Run under kwin and once more under mutter.
#include "CaptureFixture.h"
#include "DisplayTestMain.h"
#include "TestConnection.h"
#include "platform/x11/X11ToolkitDesktop.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

using namespace capture_test;
using namespace std::chrono_literals;

constexpr Color32 kWindowColour = MakeColor32(0xD0, 0x20, 0x40);
constexpr Rect kPlace{300, 250, 700, 550};

bool ScreenShowsWindowAt(const TestConnection& probe, int x, int y) {
    return probe.ReadRoot(Rect{x, y, x + 1, y + 1}).Pixel(0, 0) == kWindowColour;
}

TEST(HideFromScreen, TheScreenNoLongerShowsTheWindowOnceItIsHidden) {
    TestConnection probe(TestSession().Display());
    QWidget window;
    window.setStyleSheet("background: #D02040");
    window.setGeometry(kPlace.Left, kPlace.Top, kPlace.Width(), kPlace.Height());
    const int x = kPlace.Left + kPlace.Width() / 2;
    const int y = kPlace.Top + kPlace.Height() / 2;
    for (int round = 0; round < 5; ++round) {
        window.show();
        ASSERT_TRUE(PumpUntil([&] { return ScreenShowsWindowAt(probe, x, y); }))
            << "shown, round " << round;
        X11ToolkitDesktop desktop;
        desktop.HideFromScreen(
            *window.windowHandle(), [&] { window.hide(); }, 500ms);
        EXPECT_FALSE(ScreenShowsWindowAt(probe, x, y)) << "hidden, round " << round;
    }
}

}  // namespace
