// The capture sequence of the capture commands over fake platform services, which
// record what the commands do and in which order, with our own window and the picture
// destination as fakes that log too.
#include "capture/CaptureController.h"

#include "MarkerPicture.h"
#include "TestApplication.h"
#include "TestPictures.h"
#include "platform/FakePlatform.h"

#include <gtest/gtest.h>

#include <QWindow>

#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// This number also appears in the log text "active 42" that the window capture test expects.
constexpr WindowHandle kOther = 42;
// 17 x 11, a size that neither the screen nor the 3 x 2 marker picture has, so a wrong source
// shows in the dimensions.
constexpr Rect kOtherRect{300, 200, 300 + 17, 200 + 11};

// Our window and the picture view as the controller sees them, writing to one log.
class FakeOwnWindow : public OwnWindow, public PictureDestination {
public:
    // Keeps a reference, so the log must outlive this object.
    explicit FakeOwnWindow(std::vector<std::string>& log) : log_(log) {}

    // The flag changes along with the log entry; Moment reads it to tell whether a later step ran
    // with the window hidden.
    void HideForCapture() override {
        log_.push_back("hide");
        shown = false;
    }
    void ShowAfterCapture() override {
        log_.push_back("show");
        shown = true;
    }
    QWindow& Window() override { return window; }
    void BeforeCapture() override {
        log_.push_back("keep for undo");
        ++keptForUndo;
    }
    void TakePicture(Bitmap32 taken) override {
        log_.push_back("take picture");
        // Throws after logging but before the move, so the old picture stays in place.
        if (refusePicture) throw std::bad_alloc();
        picture = std::move(taken);
    }

    QWindow window;
    bool shown = true;
    int keptForUndo = 0;
    bool refusePicture = false;  // as when there is no memory for it
    Bitmap32 picture = MarkerPicture();

private:
    std::vector<std::string>& log_;
};

// Wires the controller to the fakes and gathers their calls, together with those of the own
// window, in one log, so a test can compare the order across all of them. Tests replace single
// hooks, such as onSettle, to step in at a given moment; a replaced hook no longer writes its
// usual entry.
class CaptureControllerTest : public testing::Test {
protected:
    // Runs before the first fixture object is built: the fixture holds a QWindow, which needs the
    // Qt application to exist.
    static void SetUpTestSuite() { EnsureTestApplication(); }

    CaptureControllerTest() {
        fake.screen.screen = MakePatternPicture(1920, 1080);
        fake.desktop->AddWindow(kOther, kOtherRect, "other");
        fake.screen.onSettle = [this] { log.push_back(Moment("settle")); };
        fake.screen.onGrab = [this] { log.push_back(Moment("grab")); };
        // The lambda runs inside the emit, so the "failed" entry lands in the log at its true
        // place and with the visibility of that moment.
        QObject::connect(&controller, &CaptureController::failed, [this](const QString& reason) {
            log.push_back(Moment("failed"));
            failures << reason;
        });
    }

    // Adds the visibility at the time of the call: "grab hidden" proves our window was out of the
    // way when the grab was made.
    std::string Moment(const std::string& what) const {
        return what + (own.shown ? " shown" : " hidden");
    }
    // Scripts the user: the function runs once the pointer is grabbed and gets the handler to send
    // events to.
    void PickWith(std::function<void(const PointerGrabber::Handler&)> user) {
        fake.pointer.onGrab = std::move(user);
    }
    static void Click(const PointerGrabber::Handler& send, Point at) {
        send(PickEvent::LeftDown, at);
        send(PickEvent::LeftUp, at);
    }

    // The order of the members matters. The picker and the controller are built from the platform,
    // own from the log, and the controller from own, which serves both as window and as picture
    // destination. Destruction runs the other way, so the controller goes first and its signal
    // cannot reach a dead log.
    FakePlatform fake;
    std::vector<std::string> log;
    QStringList failures;
    FakeOwnWindow own{log};
    WindowPicker picker{fake.platform};
    CaptureController controller{fake.platform, picker, own, own};
};

// The wait must come between the hide and the grab, or our window could still be on the screen.
// Here the old picture is kept for undo after the wait; for a window capture it is kept before.
TEST_F(CaptureControllerTest, ScreenCaptureHidesWaitsKeepsGrabsShows) {
    controller.CaptureScreen();
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "settle hidden", "keep for undo",
                                             "grab hidden", "take picture", "show"}));
    EXPECT_EQ(fake.screen.settleTimes, std::vector<std::chrono::milliseconds>{500ms});
    EXPECT_EQ(fake.screen.grabbedAreas, std::vector<Rect>{fake.desktop->desktopRect});
    EXPECT_EQ(own.picture, fake.screen.screen);
    EXPECT_FALSE(controller.Running());
    EXPECT_EQ(fake.hotkeys->discards, 1) << "hotkeys pressed meanwhile are dropped";
}

TEST_F(CaptureControllerTest, WindowCaptureKeepsActivatesWaitsAndGrabsTheWindow) {
    // Replaces the fixture's hook to record the foreground window too: "active 42" at the wait
    // proves that the activation came first and had the wait to take effect.
    fake.screen.onSettle = [this] {
        log.push_back(Moment("settle") + " active " +
                      std::to_string(fake.desktop->foregroundWindow));
    };
    controller.CaptureWindow(WindowTarget(kOther));
    EXPECT_EQ(fake.desktop->activations, std::vector<WindowHandle>{kOther});
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "keep for undo", "settle hidden active 42",
                                             "grab hidden", "take picture", "show"}));
    EXPECT_EQ(own.picture.Width(), 17);
    EXPECT_EQ(own.picture.Height(), 11);
    // The first pixel of the shot is the screen's pixel at the window's corner, so the area was
    // cut at the right offset and not merely at the right size.
    EXPECT_EQ(own.picture.Pixel(0, 0), fake.screen.screen.Pixel(300, 200));
    EXPECT_EQ(fake.hotkeys->discards, 1);
}

TEST_F(CaptureControllerTest, PickedWindowIsCaptured) {
    // (305, 205) lies inside the other window, which spans 300 to 317 and 200 to 211.
    PickWith([](const auto& send) { Click(send, Point{305, 205}); });
    controller.CapturePickedWindow();
    EXPECT_EQ(fake.screen.grabbedAreas, std::vector<Rect>{kOtherRect});
    EXPECT_EQ(fake.desktop->activations, std::vector<WindowHandle>{kOther});
    EXPECT_TRUE(own.shown);
    EXPECT_FALSE(controller.Running());
    EXPECT_EQ(fake.hotkeys->discards, 1);
}

// A cancelled pick ends before the wait, the undo entry and the grab, so hide and show are all
// that is logged.
TEST_F(CaptureControllerTest, CancelledPickLeavesEverythingAsItWas) {
    PickWith([](const auto& send) {
        send(PickEvent::RightDown, Point{305, 205});
        send(PickEvent::RightUp, Point{305, 205});
    });
    controller.CapturePickedWindow();
    EXPECT_TRUE(fake.screen.grabbedAreas.empty());
    EXPECT_TRUE(fake.screen.settleTimes.empty()) << "no wait after a cancelled pick";
    EXPECT_EQ(own.keptForUndo, 0) << "no undo entry";
    EXPECT_EQ(own.picture, MarkerPicture());
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "show"}));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(CaptureControllerTest, WindowThatGoesDuringTheWaitLeavesThePicture) {
    // Removes the window while the controller waits, so it has to look again after the wait and
    // not rely on the target it was given.
    fake.screen.onSettle = [this] { fake.desktop->RemoveWindow(kOther); };
    controller.CaptureWindow(WindowTarget(kOther));
    EXPECT_TRUE(fake.screen.grabbedAreas.empty());
    EXPECT_EQ(own.picture, MarkerPicture());
    EXPECT_TRUE(own.shown);
    EXPECT_TRUE(failures.isEmpty()) << "nothing to tell";
}

TEST_F(CaptureControllerTest, WindowThatGoesRightAfterTheCheckLeavesThePicture) {
    // Removes the window at the moment of the check itself, which leaves the grab without a
    // window. By then the old picture has been kept for undo, hence the count of 1 below.
    fake.desktop->onWindowExists = [this] { fake.desktop->RemoveWindow(kOther); };
    controller.CaptureWindow(WindowTarget(kOther));
    EXPECT_EQ(own.picture, MarkerPicture()) << "not replaced by an empty shot";
    EXPECT_EQ(own.keptForUndo, 1);
    EXPECT_TRUE(own.shown);
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(CaptureControllerTest, ZeroSizedWindowLeavesAnEmptyPicture) {
    // Left and right are both 10, so the window exists but has no width. Unlike a window that is
    // gone, it does replace the picture, with an empty one.
    fake.desktop->AddWindow(43, Rect{10, 10, 10, 50}, "no width");
    controller.CaptureWindow(WindowTarget(43));
    EXPECT_TRUE(own.picture.Empty());
    EXPECT_TRUE(own.shown);
}

TEST_F(CaptureControllerTest, CaptureAskedForDuringACaptureIsIgnored) {
    // Asks again from within the wait. A capture that was not ignored would wait as well and call
    // this hook again without end.
    fake.screen.onSettle = [this] { controller.CaptureScreen(); };
    controller.CaptureScreen();
    EXPECT_EQ(fake.screen.grabbedAreas.size(), 1u);
    // Only the capture that ran drops hotkeys; the ignored request adds no discard.
    EXPECT_EQ(fake.hotkeys->discards, 1);
}

TEST_F(CaptureControllerTest, CaptureAskedForDuringAPickIsIgnored) {
    bool runningDuringPick = false;
    PickWith([this, &runningDuringPick](const auto& send) {
        // A capture counts as running from the pick on, not just from the grab, which is why both
        // requests below do nothing.
        runningDuringPick = controller.Running();
        controller.CaptureScreen();
        controller.CaptureActiveWindow();
        Click(send, Point{305, 205});
    });
    controller.CapturePickedWindow();
    EXPECT_TRUE(runningDuringPick);
    EXPECT_EQ(fake.screen.grabbedAreas, std::vector<Rect>{kOtherRect});
    EXPECT_EQ(own.keptForUndo, 1);
}

TEST_F(CaptureControllerTest, RefusedPickShowsTheWindowAgainAndSaysWhy) {
    fake.pointer.grantGrab = false;
    controller.CapturePickedWindow();
    // The window is back before the failure is reported, so the message does not appear while it
    // is hidden.
    EXPECT_EQ(log, (std::vector<std::string>{"hide", "show", "failed shown"}));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains("holding the mouse")) << failures.front().toStdString();
    EXPECT_FALSE(controller.Running());
    EXPECT_EQ(fake.hotkeys->discards, 1);
}

TEST_F(CaptureControllerTest, ShotThatCannotBeHeldShowsTheWindowAgainAndSaysWhy) {
    // 200000 * 200000 is 40,000,000,000 pixels, more than a 32-bit count can hold.
    fake.desktop->AddWindow(44, Rect{0, 0, 200000, 200000}, "forty gigapixels");
    controller.CaptureWindow(WindowTarget(44));
    EXPECT_EQ(own.picture, MarkerPicture());
    EXPECT_TRUE(own.shown);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(log.back(), "failed shown");
    EXPECT_FALSE(controller.Running());
}

// An exception from a platform service reaches the caller, yet the window is shown, the running
// state cleared and the hotkeys dropped on the way out.
TEST_F(CaptureControllerTest, ErrorOnTheWayShowsTheWindowAgainAndPassesOn) {
    fake.screen.onSettle = [] { throw std::runtime_error("the display went away"); };
    EXPECT_THROW(controller.CaptureScreen(), std::runtime_error);
    EXPECT_TRUE(own.shown);
    EXPECT_FALSE(controller.Running());
    EXPECT_EQ(fake.hotkeys->discards, 1);
    fake.screen.onSettle = nullptr;
    controller.CaptureScreen();  // the next capture runs again
    // Only the second capture got as far as the grab; the first one ended in the wait.
    EXPECT_EQ(fake.screen.grabbedAreas.size(), 1u);
}

// A back end that answers later, as a portal does: when the test says so.
class LaterAnsweringBackend : public GrabbingCaptureBackend {
public:
    using GrabbingCaptureBackend::GrabbingCaptureBackend;
    // Just stores the callback, so CaptureScreen returns with the capture still open.
    void CaptureDesktop(CaptureDone done) override { pending_ = std::move(done); }
    bool Asked() const { return pending_ != nullptr; }
    // Answers the request that waits with the shot the grabbing back end takes now.
    void Answer() { GrabbingCaptureBackend::CaptureDesktop(std::exchange(pending_, nullptr)); }

private:
    // Holds a callback only while a request waits. Answer empties it before the base class runs
    // the callback, so one that throws leaves no stale request behind.
    CaptureDone pending_;
};

class LaterAnswerTest : public CaptureControllerTest {
protected:
    // The base fixture has already built the controller, so these tests count on it using the
    // platform's back end of the moment it captures. The raw pointer is taken before the move,
    // since the platform owns the back end afterwards.
    LaterAnswerTest() {
        auto owner =
            std::make_unique<LaterAnsweringBackend>(*fake.desktop, fake.screen, fake.pointer);
        backend = owner.get();
        fake.platform.capture = std::move(owner);
    }
    LaterAnsweringBackend* backend;
};

TEST_F(LaterAnswerTest, CaptureRunsUntilTheAnswerComes) {
    controller.CaptureScreen();
    ASSERT_TRUE(backend->Asked());
    EXPECT_TRUE(controller.Running());
    EXPECT_FALSE(own.shown);
    EXPECT_EQ(own.picture, MarkerPicture());
    controller.CaptureScreen();  // ignored while the first one waits for its answer
    // Hotkeys are dropped at the end of the capture, not when CaptureScreen returns.
    EXPECT_EQ(fake.hotkeys->discards, 0);
    backend->Answer();
    EXPECT_FALSE(controller.Running());
    EXPECT_TRUE(own.shown);
    EXPECT_EQ(own.picture, fake.screen.screen);
    EXPECT_EQ(fake.screen.grabbedAreas.size(), 1u);
    EXPECT_EQ(fake.hotkeys->discards, 1);
}

TEST_F(LaterAnswerTest, AnswerThatCannotBeTakenInStillEndsTheCapture) {
    own.refusePicture = true;
    controller.CaptureScreen();
    // The exception from TakePicture travels through the callback to whoever delivers the answer;
    // the capture is closed all the same.
    EXPECT_THROW(backend->Answer(), std::bad_alloc);
    EXPECT_FALSE(controller.Running());
    EXPECT_TRUE(own.shown);
    EXPECT_EQ(fake.hotkeys->discards, 1);
}

// ---- The window in front ----------------------------------------------------------

struct ForegroundRow {
    std::string name;
    // What the window manager reports at each look, the first before any wait.
    std::vector<std::string> reports;
    // The area the single grab must cover.
    Rect expected;
};
void PrintTo(const ForegroundRow& row, std::ostream* out) { *out << row.name; }

// Adds the parameter to the existing fixture. TestWithParam would bring in testing::Test a second
// time.
class ActiveWindowTest : public CaptureControllerTest,
                         public testing::WithParamInterface<ForegroundRow> {};

TEST_P(ActiveWindowTest, TakesTheForegroundOnceOurWindowIsHidden) {
    const WindowHandle self = fake.desktop->HandleOf(own.window);
    // Turns a word of the row into a foreground handle; anything but "self" and "other" gives 0,
    // no window.
    auto report = [this, self](const std::string& who) {
        fake.desktop->foregroundWindow = who == "self" ? self : who == "other" ? kOther : 0;
    };
    const std::vector<std::string> reports = GetParam().reports;
    report(reports.front());
    size_t next = 1;
    // Each wait moves on to the next report, and the last one then stays. With self, self, other,
    // the first look and the one after the first wait find our own window, and the one after the
    // second wait finds the other. With self alone nothing ever changes, so the controller has to
    // stop waiting and take the desktop window.
    fake.screen.onSettle = [&] {
        if (next < reports.size()) report(reports[next++]);
    };
    controller.CaptureActiveWindow();
    EXPECT_EQ(fake.screen.grabbedAreas, std::vector<Rect>{GetParam().expected});
    EXPECT_TRUE(own.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Foregrounds, ActiveWindowTest,
    testing::Values(ForegroundRow{"AnotherWindow", {"other"}, kOtherRect},
                    ForegroundRow{"NoneTakesTheDesktopWindow", {"none"}, Rect{0, 0, 1920, 1080}},
                    ForegroundRow{"HandedOnAfterTheHide", {"self", "self", "other"}, kOtherRect},
                    ForegroundRow{
                        "NeverHandedOnTakesTheDesktopWindow", {"self"}, Rect{0, 0, 1920, 1080}}),
    [](const testing::TestParamInfo<ForegroundRow>& info) { return info.param.name; });

}  // namespace
