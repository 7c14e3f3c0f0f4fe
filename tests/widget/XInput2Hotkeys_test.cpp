// Hotkeys against a desktop that grabs its keys through XInput 2, as GNOME Shell does.
// The server lets a core grab and an XInput 2 grab of the same chord stand side by side;
// the program must still know whether the chord is its own.
#include "CaptureFixture.h"
#include "EventQueueMarker.h"
#include "MainWindowUnderTest.h"

#include <gtest/gtest.h>

#include <QSystemTrayIcon>

namespace {

using namespace capture_test;

TEST(XInput2Hotkeys, PrintThatTheDesktopHoldsIsAbsentAndItsPressIsNotOurs) {
    TestConnection desktop(TestSession().Display());
    ASSERT_TRUE(desktop.HoldPrintThroughXInput2(0));
    DesktopDriver driver(TestSession().Display());
    MainWindowUnderTest window;
    MainWindow& form = window.MakeWindow();
    ASSERT_TRUE(window.ShowWindow());
    EXPECT_EQ(form.mniCaptureScreen->text(), "&Screen");
    EXPECT_EQ(form.trayIcon->toolTip(),
              "Pelimond Screen Shot\nHotkeys: Ctrl+PrintScreen, Alt+PrintScreen");

    EventQueueMarker marker(desktop);
    driver.Run({"xdotool", "key", "Print"});
    ASSERT_TRUE(marker.PumpUntilHandled());
    EXPECT_TRUE(form.Document().Picture().Empty()) << "the press went to the desktop";
}

TEST(XInput2Hotkeys, OnceHeldTheDesktopsLaterGrabIsRefusedAndPrintStaysOurs) {
    DesktopDriver driver(TestSession().Display());
    MainWindowUnderTest window;
    MainWindow& form = window.MakeWindow();
    ASSERT_TRUE(window.ShowWindow());
    EXPECT_EQ(form.mniCaptureScreen->text(), "&Screen\t\t\tPrintScreen");

    TestConnection desktop(TestSession().Display());
    EXPECT_FALSE(desktop.HoldPrintThroughXInput2(0));
    driver.Run({"xdotool", "key", "Print"});
    EXPECT_TRUE(PumpUntil([&] { return !form.Document().Picture().Empty(); }));
}

// GNOME Shell holds Ctrl+Print and Alt+Print under CapsLock only: the chords stay ours
// without CapsLock, and the variants it holds stay wholly its own.
TEST(XInput2Hotkeys, AChordWhoseCapsLockVariantTheDesktopHoldsIsOursWithoutIt) {
    TestConnection desktop(TestSession().Display());
    constexpr uint16_t kControl = XCB_MOD_MASK_CONTROL;
    ASSERT_TRUE(desktop.HoldPrintThroughXInput2(kControl | XCB_MOD_MASK_LOCK));
    MainWindowUnderTest window;
    MainWindow& form = window.MakeWindow();
    ASSERT_TRUE(window.ShowWindow());
    EXPECT_EQ(form.mniCaptureWindow->text(), "&Window...\t\tShift+PrintScreen");
    EXPECT_FALSE(desktop.CanGrabPrint(kControl)) << "the chord itself is ours";
    EXPECT_TRUE(desktop.CanGrabPrint(kControl | XCB_MOD_MASK_LOCK))
        << "no grab of ours is left on the variant the desktop holds";
}

}  // namespace
