// The capture commands and their hotkeys in the real main window, on the session's
// Xvfb with openbox and trayer, beside a test client that shows a known pattern.
#include "CaptureFixture.h"
#include "EventQueueMarker.h"
#include "MainWindowUnderTest.h"
#include "PatternClient.h"
#include "TestPictures.h"
#include "platform/GrabbingCaptureBackend.h"
#include "platform/x11/X11PointerGrab.h"
#include "platform/x11/X11ScreenSource.h"
#include "platform/x11/X11ToolkitDesktop.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <memory>
#include <thread>

namespace {

using namespace capture_test;

constexpr Rect kPatternPlace{100, 150, 100 + 901, 150 + 601};
constexpr uint16_t kShift = XCB_MOD_MASK_SHIFT, kControl = XCB_MOD_MASK_CONTROL,
                   kAlt = XCB_MOD_MASK_1, kLock = XCB_MOD_MASK_LOCK, kNumLock = XCB_MOD_MASK_2;

// The scene every case shares: the pattern client and the main window over it, shown
// once, as the program shows it at start.
struct Scene {
    Scene()
        : driver(TestSession().Display()),
          probe(TestSession().Display()),
          pattern(TestSession().Display(), kPatternPlace) {
        window.MakeWindow();
    }
    DesktopDriver driver;
    TestConnection probe;
    PatternClient pattern;
    MainWindowUnderTest window;
};

class SceneEnvironment : public testing::Environment {
public:
    void SetUp() override {
        scene = std::make_unique<Scene>();
        ASSERT_TRUE(scene->window.ShowWindow());
        // Over the pattern window, so a shot that caught it would show.
        scene->window.form->move(400, 400);
        PumpFor(200ms);
    }
    void TearDown() override { scene.reset(); }
    static inline std::unique_ptr<Scene> scene;
};

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new SceneEnvironment);

class CaptureCommandsTest : public testing::Test {
protected:
    CaptureCommandsTest()
        : driver(&SceneEnvironment::scene->driver),
          probe(&SceneEnvironment::scene->probe),
          pattern(&SceneEnvironment::scene->pattern),
          form(SceneEnvironment::scene->window.form.get()) {}

    // Gives the focus to the pattern client with a click into it, as the user would. Qt
    // may still have an activation of the main window pending from the last restore,
    // which it carries out when it next handles events; so the click is repeated until
    // the focus stays.
    void FocusPattern() {
        ASSERT_TRUE(WaitUntil(
            [this] {
                // Away first: a synchronous move onto the point the pointer is at never ends.
                driver->MoveMouse(kPatternPlace.Left + 10, kPatternPlace.Top + 10);
                driver->Click(kPatternPlace.Left + 20, kPatternPlace.Top + 20);
                PumpFor(150ms);
                return driver->ActiveWindow() == pattern->Window();
            },
            10s));
    }
    // Presses the chord and waits until the capture has put a new picture in the view.
    void PressAndWaitForShot(const std::string& chord) {
        form->Document().Picture() = MarkerPicture();
        driver->Run({"xdotool", "key", chord});
        ASSERT_TRUE(PumpUntil([this] { return form->Document().Picture() != MarkerPicture(); }))
            << chord << " took no shot";
        // Shown again in front: the window manager has made it, or the dialog it has
        // open, the active window.
        ASSERT_TRUE(PumpUntil([this] { return OursIsActive(); }));
    }
    const Bitmap32& Picture() { return form->Document().Picture(); }
    bool OursIsActive() {
        const unsigned long active = driver->ActiveWindow();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->winId() == active) return true;
        return false;
    }
    Rect PatternClientRect() { return driver->WindowGeometry(pattern->Window()).value(); }

    DesktopDriver* driver;
    TestConnection* probe;
    PatternClient* pattern;
    MainWindow* form;
};

TEST_F(CaptureCommandsTest, PrintScreenTakesTheDesktopPixelExactlyWithoutTheMainWindow) {
    FocusPattern();
    form->Document().History() = UndoHistory();  // room for one more entry
    const int undoBefore = form->Document().UndoCount();
    PressAndWaitForShot("Print");
    EXPECT_EQ(form->Document().UndoCount(), undoBefore + 1) << "the picture before is kept";
    ASSERT_EQ(Picture().Width(), 1920);
    ASSERT_EQ(Picture().Height(), 1080);
    const Rect client = PatternClientRect();
    EXPECT_EQ(CopyOf(Picture(), Rect{client.Left, client.Top, client.Right, client.Bottom}),
              MakePatternPicture(901, 601));
    EXPECT_EQ(form->rollUp().rollTag(), 1) << "the picture area is shown";

    // The rest of the desktop as the server has it once the main window is out of the way.
    const Bitmap32 shot = Picture();
    form->visibility().hideToTray();
    ASSERT_TRUE(PumpUntil([this] { return !driver->WindowViewable(form->winId()); }));
    // The clients under it repaint what it uncovered; a shot that held anything else
    // never matches.
    EXPECT_TRUE(PumpUntil([&] {
        return probe->ReadRoot(Rect{0, 0, 1920, 1080}) == shot;
    })) << "the desktop without the main window is the shot";
    form->visibility().restore();
}

TEST_F(CaptureCommandsTest, AltPrintScreenTakesTheForegroundWindowWithItsFrame) {
    FocusPattern();
    PressAndWaitForShot("alt+Print");
    const Rect frame = driver->FrameGeometry(pattern->Window()).value();
    const Rect client = PatternClientRect();
    ASSERT_GT(frame.Height(), client.Height()) << "openbox puts a title bar on it";
    ASSERT_EQ(Picture().Width(), frame.Width());
    ASSERT_EQ(Picture().Height(), frame.Height());
    const int32_t dx = client.Left - frame.Left, dy = client.Top - frame.Top;
    EXPECT_EQ(CopyOf(Picture(), Rect{dx, dy, dx + 901, dy + 601}), MakePatternPicture(901, 601));
}

TEST_F(CaptureCommandsTest, ControlPrintScreenStartsAPickThatTakesTheClickedWindow) {
    FocusPattern();
    // The pick runs an event loop of its own inside the hotkey's dispatch, so the user's
    // click comes from another thread once the pick holds the pointer.
    bool mainWindowShownDuringPick = true;
    std::thread user([&] {
        TestConnection watcher(TestSession().Display());
        WaitUntil([&] { return !watcher.CanGrabPointer(); }, 10s, 5ms);
        mainWindowShownDuringPick = driver->WindowViewable(form->winId());
        driver->Click(kPatternPlace.Left + 30, kPatternPlace.Top + 30);
    });
    PressAndWaitForShot("ctrl+Print");
    user.join();
    EXPECT_FALSE(mainWindowShownDuringPick);
    const Rect frame = driver->FrameGeometry(pattern->Window()).value();
    EXPECT_EQ(Picture().Width(), frame.Width());
    EXPECT_EQ(Picture().Height(), frame.Height());
}

// Counts the grabs of the real screen source.
class CountingScreenSource : public ScreenSource {
public:
    void Grab(const Rect& area, Bitmap32& picture) override {
        ++grabs;
        real_.Grab(area, picture);
    }
    void Settle(std::chrono::milliseconds time) override { real_.Settle(time); }
    int grabs = 0;

private:
    X11ScreenSource real_{QtXcbConnection(), QtXcbScreen()};
};

struct CountingServices {
    X11ToolkitDesktop windows;
    CountingScreenSource screen;
    X11PointerGrabber pointer;
};

// The X11 capture back end with its screen reads counted.
class CountingCaptureBackend : public CountingServices, public GrabbingCaptureBackend {
public:
    CountingCaptureBackend() : GrabbingCaptureBackend(windows, screen, pointer) {}
};

TEST_F(CaptureCommandsTest, HotkeyPressedWhileACaptureWaitsIsIgnored) {
    MainWindowUnderTest& window = SceneEnvironment::scene->window;
    std::unique_ptr<CaptureBackend> real = std::move(window.Services().capture);
    CountingScreenSource* counter =
        &window.UseCapture(std::make_unique<CountingCaptureBackend>()).screen;
    FocusPattern();
    // A second Print as soon as the main window is gone, while the capture sleeps.
    std::thread second([this] {
        WaitUntil([&] { return !driver->WindowViewable(form->winId()); }, 10s, 5ms);
        driver->Run({"xdotool", "key", "Print"});
    });
    PressAndWaitForShot("Print");
    second.join();
    ASSERT_TRUE(EventQueueMarker(*probe).PumpUntilHandled()) << "the second Print has come";
    EXPECT_EQ(counter->grabs, 1);
    EXPECT_TRUE(form->isVisible());
    window.UseCapture(std::move(real));
}

TEST_F(CaptureCommandsTest, TheThreeChordsAreHeldAndShiftPrintScreenIsLeftFree) {
    for (int locks : {0, int{kLock}, int{kNumLock}, kLock | kNumLock}) {
        const auto with = [locks](int modifiers) {
            return static_cast<uint16_t>(modifiers | locks);
        };
        EXPECT_FALSE(probe->CanGrabPrint(with(0))) << locks;
        EXPECT_FALSE(probe->CanGrabPrint(with(kControl))) << locks;
        EXPECT_FALSE(probe->CanGrabPrint(with(kAlt))) << locks;
        EXPECT_TRUE(probe->CanGrabPrint(with(kShift))) << locks;
    }
    EXPECT_TRUE(probe->CanGrabPrint(kControl | kAlt));
    EXPECT_TRUE(probe->CanGrabPrint(kShift | kControl));
}

struct LockRow {
    std::string name;
    std::vector<std::string> keys;
    uint16_t bits;
};
void PrintTo(const LockRow& row, std::ostream* out) { *out << row.name; }

class CaptureWithLocksTest : public CaptureCommandsTest,
                             public testing::WithParamInterface<LockRow> {};

TEST_P(CaptureWithLocksTest, PrintScreenWorksWithTheLocksOn) {
    const LockRow& row = GetParam();
    for (const std::string& key : row.keys) driver->Run({"xdotool", "key", key});
    ASSERT_EQ(probe->ModifierState() & (kLock | kNumLock), row.bits);
    FocusPattern();
    PressAndWaitForShot("Print");
    EXPECT_EQ(Picture().Width(), 1920);
    for (const std::string& key : row.keys) driver->Run({"xdotool", "key", key});
    ASSERT_EQ(probe->ModifierState() & (kLock | kNumLock), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, CaptureWithLocksTest,
    testing::Values(LockRow{"NumLock", {"Num_Lock"}, kNumLock},
                    LockRow{"CapsLock", {"Caps_Lock"}, kLock},
                    LockRow{"Both", {"Num_Lock", "Caps_Lock"}, kLock | kNumLock}),
    [](const testing::TestParamInfo<LockRow>& info) { return info.param.name; });

TEST_F(CaptureCommandsTest, HotkeyFromTheTrayBringsTheWindowBackWithTheNewPicture) {
    form->visibility().hideToTray();
    ASSERT_TRUE(PumpUntil([this] { return !driver->WindowViewable(form->winId()); }));
    PressAndWaitForShot("Print");
    EXPECT_TRUE(PumpUntil([this] { return driver->WindowViewable(form->winId()); }));
    EXPECT_EQ(Picture().Width(), 1920);
}

TEST_F(CaptureCommandsTest, HotkeyWorksWhileOneOfOurMenusIsOpen) {
    form->visibility().restore();
    form->activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return driver->ActiveWindow() == form->winId(); }));
    const QRect item = form->menuBar()->actionGeometry(form->mnuCapture->menuAction());
    const QPoint at = form->menuBar()->mapToGlobal(item.center());
    driver->Click(at.x(), at.y());
    ASSERT_TRUE(PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    PressAndWaitForShot("Print");
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu is closed for the shot";
    const Rect client = PatternClientRect();
    EXPECT_EQ(CopyOf(Picture(), client), MakePatternPicture(901, 601))
        << "neither the menu nor the window is in the shot";
}

TEST_F(CaptureCommandsTest, HotkeyWorksWhileAModalDialogIsOpen) {
    QMessageBox box(QMessageBox::Information, "Pelimond Screen Shot", "A dialog", QMessageBox::Ok,
                    form);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    // An activation of the main window left from an earlier restore may come first.
    ASSERT_TRUE(PumpUntil([&] {
        box.activateWindow();
        PumpFor(50ms);
        return driver->ActiveWindow() == box.winId();
    }));
    PressAndWaitForShot("Print");
    EXPECT_EQ(Picture().Width(), 1920);
}

TEST_F(CaptureCommandsTest, WindowClosedDuringTheWaitLeavesThePictureAndTheProgramRunning) {
    PatternClient closing(TestSession().Display(), Rect{1200, 200, 1500, 400}, true);
    driver->Run({"xdotool", "windowactivate", "--sync", std::to_string(closing.Window())});
    form->visibility().restore();
    form->activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return driver->ActiveWindow() == form->winId(); }));
    form->Document().Picture() = MarkerPicture();
    form->Document().History() = UndoHistory();  // room for one more entry
    const int undoBefore = form->Document().UndoCount();

    form->Capture().CaptureWindow(WindowTarget(closing.Window()));  // activating it closes it
    EXPECT_TRUE(closing.Process().Wait(5s).has_value()) << "the client ended";
    EXPECT_EQ(Picture(), MarkerPicture());
    EXPECT_EQ(form->Document().UndoCount(), undoBefore + 1) << "a copy of the unchanged picture";
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Capture().Running());
    FocusPattern();
    PressAndWaitForShot("Print");  // and goes on capturing
}

TEST_F(CaptureCommandsTest, WindowPartlyOffTheScreenGivesItsFullSizeWithBlackOutside) {
    PatternClient edge(TestSession().Display(), Rect{1700, 900, 2000, 1100});
    driver->Run({"xdotool", "windowmove", "--sync", std::to_string(edge.Window()), "1750", "950"});
    ASSERT_TRUE(PumpUntil([&] {
        const auto frame = driver->FrameGeometry(edge.Window());
        return frame && frame->Right > 1920 && frame->Bottom > 1080;
    }));
    const Rect frame = driver->FrameGeometry(edge.Window()).value();
    const Rect client = driver->WindowGeometry(edge.Window()).value();

    form->Capture().CaptureWindow(WindowTarget(edge.Window()));
    ASSERT_EQ(Picture().Width(), frame.Width());
    ASSERT_EQ(Picture().Height(), frame.Height());
    const Bitmap32 expected = MakePatternPicture(300, 200);
    for (int y = 0; y < Picture().Height(); ++y) {
        for (int x = 0; x < Picture().Width(); ++x) {
            const int rootX = frame.Left + x, rootY = frame.Top + y;
            const int cx = rootX - client.Left, cy = rootY - client.Top;
            if (rootX >= 1920 || rootY >= 1080) {
                ASSERT_EQ(Picture().Pixel(x, y), MakeColor32(0, 0, 0)) << x << "," << y;
            } else if (cx >= 0 && cy >= 0 && cx < 300 && cy < 200) {
                ASSERT_EQ(Picture().Pixel(x, y), expected.Pixel(cx, cy)) << x << "," << y;
            }
        }
    }
}

}  // namespace
