// The capture commands and the hotkey dispatch of the real main window over fake
// platform services, which record what the commands do and in which order. The capture
// sequence itself is tested without a display in tests/capture.
#include "CaptureFixture.h"
#include "MainWindowUnderTest.h"
#include "ModalAnswerer.h"
#include "TestPictures.h"
#include "app/HotkeyDispatch.h"
#include "platform/FakeDesktop.h"
#include "platform/FakeHotkeyService.h"
#include "platform/FakePlatform.h"
#include "platform/FakePointerGrabber.h"
#include "platform/FakeScreenSource.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace capture_test;

constexpr WindowHandle kOther = 42;
// Left, top, right, bottom, so 17 wide and 11 high. It differs from the desktop's rectangle, so a
// grabbed area tells a window shot from a screen shot.
constexpr Rect kOtherRect{300, 200, 300 + 17, 200 + 11};

// The window runs over fakes that the tests reach through the pointers below. Those stay usable
// when a test destroys the form and makes another.
class CaptureOrderTest : public testing::Test, protected MainWindowUnderTest {
protected:
    // The pattern and the other window are set up first, then the main window is made and shown.
    // The logging hooks come last, so the log holds nothing from the start-up. A failed showing is
    // an EXPECT, because gtest's ASSERT macros return and cannot be used in a constructor.
    CaptureOrderTest() {
        source->screen = MakePatternPicture(1920, 1080);
        desktop->AddWindow(kOther, kOtherRect, "other");
        MakeWindow();
        EXPECT_TRUE(ShowWindow());
        // What the main window and the services were doing at each grab and wait.
        source->onSettle = [this] { log.push_back(Moment("settle")); };
        source->onGrab = [this] { log.push_back(Moment("grab")); };
    }

    // Pairs a step with the main window's visibility at that instant, for example "grab hidden",
    // so that one comparison of the log checks both order and hiding.
    std::string Moment(const std::string& what) {
        return what + (form->isVisible() ? " shown" : " hidden");
    }
    const Bitmap32& Picture() { return form->Document().Picture(); }

    // Must stay the first member: the pointers below are initialised from it in declaration order,
    // and the constructor body makes the window only after the fakes are in use.
    FakePlatform& fake = UseFakePlatform();
    FakeDesktop* desktop = fake.desktop;
    FakeScreenSource* source = &fake.screen;
    FakeHotkeyService* hotkeys = fake.hotkeys;
    FakePointerGrabber* pointer = &fake.pointer;
    std::vector<std::string> log;
};

TEST_F(CaptureOrderTest, FirstShowingRegistersTheThreeHotkeysInOrderOnce) {
    ASSERT_EQ(hotkeys->registrations.size(), 3u);
    EXPECT_EQ(hotkeys->registrations[0].identifier, hotkeys->atoms.at("CaptureScreenHotkey"));
    EXPECT_EQ(hotkeys->registrations[0].modifier, HotkeyModifier::None);
    EXPECT_EQ(hotkeys->registrations[1].identifier, hotkeys->atoms.at("CaptureWindowHotkey"));
    EXPECT_EQ(hotkeys->registrations[1].modifier, HotkeyModifier::Control);
    EXPECT_EQ(hotkeys->registrations[2].identifier,
              hotkeys->atoms.at("CaptureCurrentWindowHotkey"));
    EXPECT_EQ(hotkeys->registrations[2].modifier, HotkeyModifier::Alt);
    EXPECT_EQ(form->hotkeyDispatch().screenHotkey(), hotkeys->atoms.at("CaptureScreenHotkey"));
    EXPECT_EQ(form->hotkeyDispatch().windowHotkey(), hotkeys->atoms.at("CaptureWindowHotkey"));
    EXPECT_EQ(form->hotkeyDispatch().currentWindowHotkey(),
              hotkeys->atoms.at("CaptureCurrentWindowHotkey"));

    // A second showing must not register again, so the count stays at three.
    form->hide();
    form->show();
    EXPECT_EQ(hotkeys->registrations.size(), 3u);
}

TEST_F(CaptureOrderTest, EveryCaptureAddsOneUndoEntryOnlyOverAPicture) {
    form->Capture().CaptureScreen();
    EXPECT_EQ(form->Document().UndoCount(), 0) << "nothing to keep over the empty start";
    form->Capture().CaptureScreen();
    EXPECT_EQ(form->Document().UndoCount(), 1);
    form->Capture().CaptureWindow(WindowTarget(kOther));
    EXPECT_EQ(form->Document().UndoCount(), 2);
    // The history holds the two screen shots that were replaced; popping takes the newer one,
    // which the window shot had covered.
    form->Document().PopUndo();
    EXPECT_EQ(Picture(), source->screen) << "undo gives back the screen shot";
}

TEST_F(CaptureOrderTest, ScreenCaptureHidesWaitsGrabsShowsAndUnrolls) {
    form->actCaptureScreen->trigger();
    // The whole log is compared, so a second wait or grab would fail as well as a wrong order.
    EXPECT_EQ(log, (std::vector<std::string>{"settle hidden", "grab hidden"}));
    EXPECT_EQ(source->settleTimes, std::vector<std::chrono::milliseconds>{500ms});
    EXPECT_EQ(source->grabbedAreas, std::vector<Rect>{desktop->desktopRect});
    EXPECT_EQ(Picture(), source->screen);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->rollUp().rollTag(), 1);
    EXPECT_FALSE(form->Document().HasSelection());
    EXPECT_EQ(hotkeys->discards, 1) << "hotkeys pressed meanwhile are dropped";
}

TEST_F(CaptureOrderTest, HotkeysDispatchByIdentifier) {
    // Alt+Print takes whichever window is in the foreground, so it has to be set before the press.
    desktop->foregroundWindow = kOther;
    hotkeys->Press(HotkeyModifier::Alt);
    EXPECT_EQ(source->grabbedAreas, std::vector<Rect>{kOtherRect});
    hotkeys->Press(HotkeyModifier::None);
    EXPECT_EQ(source->grabbedAreas.back(), desktop->desktopRect);
    pointer->grantGrab = false;  // the pick ends at once, saying why
    QStringList told;
    {
        // In place before the press, because the refused pick reports through a message box that
        // has to be accepted for the test to go on.
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told << box->text();
                box->accept();
            }
        });
        hotkeys->Press(HotkeyModifier::Control);
    }
    // Still the two areas from the Alt and the plain press; the refused pick grabbed nothing.
    EXPECT_EQ(source->grabbedAreas.size(), 2u);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains("holding the mouse")) << told.front().toStdString();
    // An identifier meant to match none of the three hotkeys: it must neither grab nor hide the
    // window.
    form->hotkeyDispatch().dispatch(0xBEEF);
    EXPECT_EQ(source->grabbedAreas.size(), 2u);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CaptureOrderTest, HotkeyDuringACaptureIsIgnored) {
    // Replaces the logging hook and presses the key in the middle of the wait, before the grab. If
    // the press were obeyed, a nested capture would add a grab of its own.
    source->onSettle = [this] { hotkeys->Press(HotkeyModifier::None); };
    form->Capture().CaptureScreen();
    EXPECT_EQ(source->grabbedAreas.size(), 1u);
}

TEST_F(CaptureOrderTest, HotkeyHeldElsewhereIsAbsentAndTheButtonStillCaptures) {
    // The fixture's window has already registered its hotkeys, so it goes first and its
    // registrations are cleared. The refusal is set before the new window is shown, since the
    // first showing is what registers.
    form.reset();
    hotkeys->registrations.clear();
    hotkeys->heldElsewhere = {HotkeyModifier::None};
    MakeWindow();
    form->show();
    hotkeys->Press(HotkeyModifier::None);
    EXPECT_TRUE(source->grabbedAreas.empty());
    form->btnCaptureScreen->click();
    EXPECT_EQ(source->grabbedAreas.size(), 1u);
}

}  // namespace
