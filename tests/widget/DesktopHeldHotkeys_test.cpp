// The main window on a desktop that keeps hotkeys for itself: openbox's own configuration
// binds Print and Alt+Print and leaves Ctrl+Print to the program. The user sees which
// hotkeys work, and captures the screen from the menu all the same.
#include "CaptureFixture.h"
#include "MainWindowUnderTest.h"
#include "ModalAnswerer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>

namespace {

using namespace capture_test;

constexpr char kHeldNote[] = "Hotkeys: Ctrl+PrintScreen";

class DesktopHeldHotkeys : public testing::Test, protected MainWindowUnderTest {
protected:
    void SetUp() override {
        MakeWindow();
        ASSERT_TRUE(ShowActiveWindow());
    }
};

TEST_F(DesktopHeldHotkeys, MenuAndTrayNameOnlyTheHotkeyTheProgramHolds) {
    EXPECT_EQ(form->mniCaptureScreen->text(), "&Screen") << "Print is openbox's";
    EXPECT_EQ(form->mniCaptureWindow->text(), "&Window...\t\tShift+PrintScreen")
        << "the window capture's hotkey is ours";
    EXPECT_EQ(form->trayIcon->toolTip(), QString("Pelimond Screen Shot\n") + kHeldNote);
}

TEST_F(DesktopHeldHotkeys, AboutBoxListsOnlyTheHeldHotkey) {
    QString note;
    bool inside = false;
    ModalAnswerer answerer([&](QWidget* about) {
        const auto* hotkeys = about->findChild<QLabel*>("hotkeys");
        const auto* close = about->findChild<QPushButton*>("Button1");
        if (hotkeys && close) {
            note = hotkeys->text();
            inside = hotkeys->isVisible() && about->rect().contains(hotkeys->geometry()) &&
                     !hotkeys->geometry().intersects(close->geometry());
        }
        about->close();
    });
    form->actAboutExecute();  // returns when the box is closed
    EXPECT_EQ(note, kHeldNote);
    EXPECT_TRUE(inside) << "shown whole, beside the Close button";
}

TEST_F(DesktopHeldHotkeys, ScreenStillCapturesFromTheMenu) {
    form->mniCaptureScreen->trigger();
    ASSERT_TRUE(PumpUntil([&] { return !form->Document().Picture().Empty(); }));
    EXPECT_EQ(form->Document().Picture().Width(), 1920);
    EXPECT_EQ(form->Document().Picture().Height(), 1080);
}

}  // namespace
