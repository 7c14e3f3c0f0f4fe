// The capture commands and the hotkey dispatch of the real main window over fake
// platform services, which record what the commands do and in which order.
#include "CaptureFixture.h"
#include "ModalAnswerer.h"
#include "TestPictures.h"
#include "app/HotkeyDispatch.h"
#include "platform/FakeDesktop.h"
#include "platform/FakeHotkeyService.h"
#include "platform/FakePointerGrabber.h"
#include "platform/FakeScreenSource.h"
#include "platform/FakeShell.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace capture_test;

constexpr WindowId kOther = 42;
constexpr Rect kOtherRect{300, 200, 300 + 17, 200 + 11};

class CaptureOrderTest : public testing::Test {
protected:
    CaptureOrderTest() {
        auto desktopOwner = std::make_unique<FakeDesktop>();
        auto sourceOwner = std::make_unique<FakeScreenSource>();
        auto hotkeysOwner = std::make_unique<FakeHotkeyService>();
        auto pointerOwner = std::make_unique<FakePointerGrabber>();
        desktop = desktopOwner.get();
        source = sourceOwner.get();
        hotkeys = hotkeysOwner.get();
        pointer = pointerOwner.get();
        platform.desktop = std::move(desktopOwner);
        platform.screen = std::move(sourceOwner);
        platform.hotkeys = std::move(hotkeysOwner);
        platform.pointerGrabber = std::move(pointerOwner);
        platform.shell = std::make_unique<FakeShell>();
        source->screenRect = desktop->desktopRect;
        source->screen = MakePatternPicture(1920, 1080);
        desktop->AddWindow(kOther, kOtherRect, "other");
        form = std::make_unique<TfrmPMDMain>(platform);
        form->show();
        PumpUntil([this] { return form->isVisible(); });
        // What the main window and the services were doing at each grab and wait.
        source->onSettle = [this] { log.push_back(Moment("settle")); };
        source->onGrab = [this] { log.push_back(Moment("grab")); };
    }

    std::string Moment(const std::string& what) {
        return what + (form->isVisible() ? " shown" : " hidden");
    }
    const Bitmap32& Picture() { return form->imgScreenShot->Bitmap(); }

    Platform platform;
    FakeDesktop* desktop;
    FakeScreenSource* source;
    FakeHotkeyService* hotkeys;
    FakePointerGrabber* pointer;
    std::unique_ptr<TfrmPMDMain> form;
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

    form->hide();
    form->show();
    EXPECT_EQ(hotkeys->registrations.size(), 3u);
}

TEST_F(CaptureOrderTest, EveryCaptureAddsOneUndoEntryOnlyOverAPicture) {
    form->CaptureScreen();
    EXPECT_EQ(form->UndoCount(), 0) << "nothing to keep over the empty start";
    form->CaptureScreen();
    EXPECT_EQ(form->UndoCount(), 1);
    form->CaptureWindow(kOther);
    EXPECT_EQ(form->UndoCount(), 2);
    form->PopUndo();
    EXPECT_EQ(Picture(), source->screen) << "undo gives back the screen shot";
}

TEST_F(CaptureOrderTest, ScreenCaptureHidesWaitsGrabsShowsAndUnrolls) {
    form->actCaptureScreen->trigger();
    EXPECT_EQ(log, (std::vector<std::string>{"settle hidden", "grab hidden"}));
    EXPECT_EQ(source->settleTimes, std::vector<std::chrono::milliseconds>{500ms});
    EXPECT_EQ(source->grabbedAreas, std::vector<Rect>{desktop->desktopRect});
    EXPECT_EQ(Picture(), source->screen);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->RollTag(), 1);
    EXPECT_FALSE(form->HasSelection());
    EXPECT_EQ(hotkeys->discards, 1) << "hotkeys pressed meanwhile are dropped";
}

TEST_F(CaptureOrderTest, HotkeysDispatchByIdentifier) {
    desktop->foregroundWindow = kOther;
    hotkeys->Press(HotkeyModifier::Alt);
    EXPECT_EQ(source->grabbedAreas, std::vector<Rect>{kOtherRect});
    hotkeys->Press(HotkeyModifier::None);
    EXPECT_EQ(source->grabbedAreas.back(), desktop->desktopRect);
    pointer->grantGrab = false;  // the pick ends at once, saying why
    QStringList told;
    {
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                told << box->text();
                box->accept();
            }
        });
        hotkeys->Press(HotkeyModifier::Control);
    }
    EXPECT_EQ(source->grabbedAreas.size(), 2u);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains("holding the mouse")) << told.front().toStdString();
    form->hotkeyDispatch().dispatch(0xBEEF);
    EXPECT_EQ(source->grabbedAreas.size(), 2u);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CaptureOrderTest, HotkeyDuringACaptureIsIgnored) {
    source->onSettle = [this] { hotkeys->Press(HotkeyModifier::None); };
    form->CaptureScreen();
    EXPECT_EQ(source->grabbedAreas.size(), 1u);
}

TEST_F(CaptureOrderTest, HotkeyHeldElsewhereIsAbsentAndTheButtonStillCaptures) {
    form.reset();
    hotkeys->registrations.clear();
    hotkeys->heldElsewhere = {HotkeyModifier::None};
    form = std::make_unique<TfrmPMDMain>(platform);
    form->show();
    hotkeys->Press(HotkeyModifier::None);
    EXPECT_TRUE(source->grabbedAreas.empty());
    form->btnCaptureScreen->click();
    EXPECT_EQ(source->grabbedAreas.size(), 1u);
}

TEST_F(CaptureOrderTest, WindowCaptureActivatesTheWindowBeforeTheWait) {
    source->onSettle = [this] {
        log.push_back(Moment("settle") + " active " + std::to_string(desktop->foregroundWindow));
    };
    form->CaptureWindow(kOther);
    EXPECT_EQ(desktop->activations, std::vector<WindowId>{kOther});
    EXPECT_EQ(log, (std::vector<std::string>{"settle hidden active 42", "grab hidden"}));
    EXPECT_EQ(Picture().Width(), 17);
    EXPECT_EQ(Picture().Height(), 11);
    EXPECT_EQ(Picture().Pixel(0, 0), source->screen.Pixel(300, 200));
}

TEST_F(CaptureOrderTest, PickedWindowIsCaptured) {
    pointer->onGrab = [](const PointerGrabber::Handler& handler) {
        handler(PickEvent::LeftDown, Point{305, 205});
        handler(PickEvent::LeftUp, Point{305, 205});
    };
    form->actCaptureWindow->trigger();
    EXPECT_EQ(source->grabbedAreas, std::vector<Rect>{kOtherRect});
}

TEST_F(CaptureOrderTest, CancelledPickLeavesEverythingAsItWas) {
    form->imgScreenShot->Bitmap() = MarkerPicture();
    pointer->onGrab = [](const PointerGrabber::Handler& handler) {
        handler(PickEvent::RightDown, Point{305, 205});
        handler(PickEvent::RightUp, Point{305, 205});
    };
    const int undoBefore = form->UndoCount();
    form->actCaptureWindow->trigger();
    EXPECT_TRUE(source->grabbedAreas.empty());
    EXPECT_TRUE(source->settleTimes.empty()) << "no wait after a cancelled pick";
    EXPECT_EQ(form->UndoCount(), undoBefore) << "no undo entry";
    EXPECT_EQ(Picture(), MarkerPicture());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CaptureOrderTest, WindowThatGoesDuringTheWaitLeavesThePicture) {
    form->imgScreenShot->Bitmap() = MarkerPicture();
    source->onSettle = [this] { desktop->RemoveWindow(kOther); };
    form->CaptureWindow(kOther);
    EXPECT_TRUE(source->grabbedAreas.empty());
    EXPECT_EQ(Picture(), MarkerPicture());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CaptureOrderTest, WindowThatGoesRightAfterTheCheckLeavesThePicture) {
    form->imgScreenShot->Bitmap() = MarkerPicture();
    desktop->onWindowExists = [this] { desktop->RemoveWindow(kOther); };
    form->CaptureWindow(kOther);
    EXPECT_EQ(Picture(), MarkerPicture()) << "not replaced by an empty shot";
    EXPECT_EQ(form->UndoCount(), 1);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CaptureOrderTest, ZeroSizedWindowLeavesAnEmptyPicture) {
    desktop->AddWindow(43, Rect{10, 10, 10, 50}, "no width");
    form->imgScreenShot->Bitmap() = MarkerPicture();
    form->CaptureWindow(43);
    EXPECT_TRUE(Picture().Empty());
    EXPECT_TRUE(form->isVisible());
}

struct ForegroundRow {
    std::string name;
    // What the window manager reports at each look, the first before any wait.
    std::vector<std::string> reports;
    Rect expected;
};
void PrintTo(const ForegroundRow& row, std::ostream* out) { *out << row.name; }

class CurrentWindowTest : public CaptureOrderTest,
                          public testing::WithParamInterface<ForegroundRow> {};

TEST_P(CurrentWindowTest, TakesTheForegroundOnceTheMainWindowIsHidden) {
    const WindowId self = static_cast<WindowId>(form->winId());
    auto report = [this, self](const std::string& who) {
        desktop->foregroundWindow = who == "self" ? self : who == "other" ? kOther : 0;
    };
    const std::vector<std::string> reports = GetParam().reports;
    report(reports.front());
    size_t next = 1;
    source->onSettle = [&] {
        if (next < reports.size()) report(reports[next++]);
    };
    form->CaptureCurrentWindow();
    EXPECT_EQ(source->grabbedAreas, std::vector<Rect>{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(
    Foregrounds, CurrentWindowTest,
    testing::Values(ForegroundRow{"AnotherWindow", {"other"}, kOtherRect},
                    ForegroundRow{"NoneTakesTheDesktopWindow", {"none"}, Rect{0, 0, 1920, 1080}},
                    ForegroundRow{"HandedOnAfterTheHide", {"self", "self", "other"}, kOtherRect},
                    ForegroundRow{
                        "NeverHandedOnTakesTheDesktopWindow", {"self"}, Rect{0, 0, 1920, 1080}}),
    [](const testing::TestParamInfo<ForegroundRow>& info) { return info.param.name; });

}  // namespace
