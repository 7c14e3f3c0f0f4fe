/*
 * Checks how the user picks a window with the mouse, from single events up to whole picks. Points
 * are first clamped to the desktop, then handed to the main form's handler, which shows titles in
 * the hint on moves and ends the pick on a left or right release. Whole picks run through
 * PickWindow: the fake grabber calls a scripted user once the pointer is held, and the result is
 * the window under the release, or 0 after a cancel. The last table checks where the hint stands
 * on the primary screen.
 */
#include "capture/WindowPicker.h"
#include "TestApplication.h"
#include "app/MainFormUnit.h"
#include "capture/WindowSelectHintUnit.h"
#include "platform/FakeDesktop.h"
#include "platform/FakeHotkeyService.h"
#include "platform/FakePointerGrabber.h"
#include "platform/FakeShell.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

// ---- Clamping to the desktop -------------------------------------------------------

struct ClampRow {
    const char* name;
    Point in;
    Point out;
};

class ClampToDesktopTest : public testing::TestWithParam<ClampRow> {};

// Two monitors: one left of and above the primary one, so the desktop starts at
// negative coordinates; the last pixel inside is (1919, 1079).
constexpr Rect kTwoMonitors{-1280, -200, 1920, 1080};

// Right and bottom are exclusive, so 1920 becomes 1919 and 1080 becomes 1079. Each coordinate is
// clamped by itself: (1920, 5) keeps its 5.
TEST_P(ClampToDesktopTest, MovesPointsOntoTheNearestPixelInside) {
    EXPECT_EQ(ClampToDesktop(GetParam().in, kTwoMonitors), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Points, ClampToDesktopTest,
    testing::Values(ClampRow{"Inside", {100, 100}, {100, 100}},
                    ClampRow{"FirstPixel", {-1280, -200}, {-1280, -200}},
                    ClampRow{"LastPixel", {1919, 1079}, {1919, 1079}},
                    ClampRow{"LeftOfTheLeftEdge", {-1281, 5}, {-1280, 5}},
                    ClampRow{"AboveTheTopEdge", {5, -5000}, {5, -200}},
                    ClampRow{"OnTheExclusiveRightEdge", {1920, 5}, {1919, 5}},
                    ClampRow{"BelowTheBottomEdge", {5, 1080}, {5, 1079}},
                    ClampRow{"BeyondTheBottomRightCorner", {4000, 3000}, {1919, 1079}},
                    ClampRow{"BeyondTheTopLeftCorner", {-32768, -32768}, {-1280, -200}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The picker against a fake desktop --------------------------------------------

constexpr WindowId kAlpha = 0x100;
constexpr WindowId kBeta = 0x200;
constexpr WindowId kUntitled = 0x300;
// Ends at the desktop's right edge, so a point clamped from beyond that edge lands in it.
constexpr WindowId kAtRightEdge = 0x400;

class WindowPickerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    // The raw pointers are taken before the fakes move into the platform, which owns them from
    // then on. A window added later lies above earlier ones, so Beta covers Alpha where they
    // overlap, from 100 to 200 both ways. The form comes last, when the services are in place.
    WindowPickerTest() {
        auto fakeDesktop = std::make_unique<FakeDesktop>();
        auto fakeGrabber = std::make_unique<FakePointerGrabber>();
        desktop = fakeDesktop.get();
        grabber = fakeGrabber.get();
        desktop->AddWindow(kAlpha, Rect{10, 10, 200, 200}, "Alpha");
        desktop->AddWindow(kBeta, Rect{100, 100, 300, 300}, "Beta");  // above Alpha
        desktop->AddWindow(kUntitled, Rect{400, 400, 500, 500}, "");
        desktop->AddWindow(kAtRightEdge, Rect{1800, 0, 1920, 100}, "Edge");
        platform.desktop = std::move(fakeDesktop);
        platform.pointerGrabber = std::move(fakeGrabber);
        platform.shell = std::make_unique<FakeShell>();
        platform.hotkeys = std::make_unique<FakeHotkeyService>();
        form = std::make_unique<TfrmPMDMain>(platform);
    }

    // Runs a pick in which the user does `user` once the pointer is grabbed.
    WindowId Pick(std::function<void(const PointerGrabber::Handler&)> user) {
        grabber->onGrab = std::move(user);
        return form->PickWindow();
    }

    // Declared before the form, so that the form is destroyed while the platform it was given
    // still exists.
    Platform platform;
    FakeDesktop* desktop;
    FakePointerGrabber* grabber;
    std::unique_ptr<TfrmPMDMain> form;
};

struct EventRow {
    const char* name;
    PickEvent event;
    Point point;
    // The value PickMouseEvent returns.
    bool swallowed;
    bool done;
    // 0 while nothing is picked, and also after a cancel.
    WindowId picked;
    const char* title;  // Label3 afterwards
};

class PickMouseEventTest : public WindowPickerTest, public testing::WithParamInterface<EventRow> {};

// Calls the handler directly, without PickWindow, and so has to set up by hand what a pick needs:
// a hint to write titles to, no window picked and the pick not done.
TEST_P(PickMouseEventTest, FollowsTheEventTable) {
    const EventRow& row = GetParam();
    form->PickHint = new TfrmWindowSelectHint(*desktop);
    form->PickedWindow = 0;
    form->PickDone = false;

    EXPECT_EQ(form->PickMouseEvent(row.event, row.point.X, row.point.Y), row.swallowed);
    EXPECT_EQ(form->PickDone, row.done);
    EXPECT_EQ(form->PickedWindow, row.picked);
    // A new hint reads "None". Rows that expect it show that their event left the title alone,
    // while a move over an untitled window or the bare desktop empties it.
    EXPECT_EQ(form->PickHint->Label3->text().toStdString(), row.title);
    // The hint was made here, so it is deleted here; clearing the pointer keeps the form from
    // holding on to a dead hint.
    delete form->PickHint;
    form->PickHint = nullptr;
}

// Moves are the only events passed on. Presses, the wheel and the releases of other buttons are
// swallowed without ending anything; only a left or right release sets done. The point (150, 150)
// lies in both Alpha and Beta, so Beta as the result shows that the topmost window wins.
INSTANTIATE_TEST_SUITE_P(
    Events, PickMouseEventTest,
    testing::Values(
        EventRow{"MoveShowsTheTitle", PickEvent::Move, {50, 50}, false, false, 0, "Alpha"},
        EventRow{"MoveShowsTheTopmostOfOverlappingWindows",
                 PickEvent::Move,
                 {150, 150},
                 false,
                 false,
                 0,
                 "Beta"},
        EventRow{"MoveOverAnUntitledWindowShowsNothing",
                 PickEvent::Move,
                 {450, 450},
                 false,
                 false,
                 0,
                 ""},
        EventRow{"MoveOverTheBareDesktopShowsNothing",
                 PickEvent::Move,
                 {1000, 900},
                 false,
                 false,
                 0,
                 ""},
        EventRow{"LeftReleasePicks", PickEvent::LeftUp, {150, 150}, true, true, kBeta, "None"},
        EventRow{"LeftReleaseOverTheBareDesktopPicksTheRoot",
                 PickEvent::LeftUp,
                 {1000, 900},
                 true,
                 true,
                 FakeDesktop::kRootWindow,
                 "None"},
        EventRow{"RightReleaseCancels", PickEvent::RightUp, {150, 150}, true, true, 0, "None"},
        EventRow{"LeftPressIsSwallowed", PickEvent::LeftDown, {150, 150}, true, false, 0, "None"},
        EventRow{"RightPressIsSwallowed", PickEvent::RightDown, {150, 150}, true, false, 0, "None"},
        EventRow{
            "MiddlePressIsSwallowed", PickEvent::MiddleDown, {150, 150}, true, false, 0, "None"},
        EventRow{
            "MiddleReleaseIsSwallowed", PickEvent::MiddleUp, {150, 150}, true, false, 0, "None"},
        EventRow{"WheelIsSwallowed", PickEvent::Wheel, {150, 150}, true, false, 0, "None"},
        EventRow{"ExtraPressIsSwallowed", PickEvent::ExtraDown, {150, 150}, true, false, 0, "None"},
        EventRow{
            "ExtraReleaseIsSwallowed", PickEvent::ExtraUp, {150, 150}, true, false, 0, "None"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowPickerTest, HookProcedureClampsBeforeTheHandlerSeesThePoint) {
    form->MouseHandler = &TfrmPMDMain::PickMouseEvent;
    // x is clamped from 5000 to 1919, inside the window that spans 1800 to 1920. Unclamped, the
    // point would lie outside every window added.
    EXPECT_TRUE(MouseHookProc(PickEvent::LeftUp, Point{5000, 50}, desktop->DesktopRect()));
    EXPECT_EQ(form->PickedWindow, kAtRightEdge);
    // The hook procedure is called without the form and finds the handler by itself, so the
    // handler must not stay set after the test.
    form->MouseHandler = nullptr;
}

TEST_F(WindowPickerTest, LeftClickPicksTheWindowUnderTheRelease) {
    const WindowId picked = Pick([](const auto& send) {
        send(PickEvent::Move, Point{50, 50});
        send(PickEvent::LeftDown, Point{50, 50});
        // Pressed over Alpha but released over Beta: the release decides.
        send(PickEvent::LeftUp, Point{150, 150});
    });
    EXPECT_EQ(picked, kBeta);
}

TEST_F(WindowPickerTest, RightClickCancels) {
    EXPECT_EQ(Pick([](const auto& send) {
                  send(PickEvent::RightDown, Point{50, 50});
                  send(PickEvent::RightUp, Point{50, 50});
              }),
              0u);
}

// The left release has already ended the pick with Alpha, so the right release after it must not
// turn the result into a cancel.
TEST_F(WindowPickerTest, EventsAfterTheEndingReleaseChangeNothing) {
    EXPECT_EQ(Pick([](const auto& send) {
                  send(PickEvent::LeftUp, Point{50, 50});
                  send(PickEvent::RightUp, Point{50, 50});
              }),
              kAlpha);
}

TEST_F(WindowPickerTest, EveryPickStartsWithNoneInANewHint) {
    std::string firstTitle, secondTitle;
    Pick([&](const auto& send) {
        // Read from within the pick, because the hint exists only while one runs.
        firstTitle = form->PickHint->Label3->text().toStdString();
        // Puts a title in the first hint, so that a hint used again would show up as "Alpha" in
        // the second pick.
        send(PickEvent::Move, Point{50, 50});
        send(PickEvent::RightUp, Point{50, 50});
    });
    Pick([&](const auto& send) {
        secondTitle = form->PickHint->Label3->text().toStdString();
        send(PickEvent::RightUp, Point{50, 50});
    });
    EXPECT_EQ(firstTitle, "None");
    EXPECT_EQ(secondTitle, "None");
}

// The same state is looked at twice, during the pick and after it, because the values afterwards
// alone would also fit a pick that never started.
TEST_F(WindowPickerTest, PickEndsIdleWithTheGrabReleasedAndTheHintGone) {
    bool runningDuringPick = false, heldDuringPick = false;
    Pick([&](const auto& send) {
        runningDuringPick = form->PickRunning();
        heldDuringPick = grabber->held;
        send(PickEvent::LeftUp, Point{50, 50});
    });
    EXPECT_TRUE(runningDuringPick);
    EXPECT_TRUE(heldDuringPick);
    EXPECT_FALSE(form->PickRunning());
    EXPECT_FALSE(grabber->held);
    EXPECT_EQ(form->PickHint, nullptr);
    EXPECT_EQ(form->MouseHandler, nullptr);
}

TEST_F(WindowPickerTest, RefusedGrabEndsThePickWithAnErrorThatSaysWhy) {
    grabber->grantGrab = false;
    try {
        form->PickWindow();
        // Reached only if PickWindow returns normally. It records the failure without throwing, so
        // the checks below still run.
        ADD_FAILURE() << "a pick without the mouse ends silently";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("holding the mouse"), std::string::npos)
            << error.what();
    }
    // The error must leave the form idle, or later picks would be refused as if this one still
    // ran.
    EXPECT_FALSE(form->PickRunning());
    EXPECT_EQ(form->PickHint, nullptr);
}

TEST_F(WindowPickerTest, PickAskedForDuringAPickIsRefusedAndTheFirstGoesOn) {
    // Starts as a real window, so the 0 expected below can come only from the refused call.
    WindowId nested = kAlpha;
    TfrmWindowSelectHint* hintBefore = nullptr;
    bool sameHint = false;
    const WindowId picked = Pick([&](const auto& send) {
        hintBefore = form->PickHint;
        nested = form->PickWindow();
        // The inner call must neither replace nor delete the hint the outer pick goes on using.
        sameHint = form->PickHint == hintBefore;
        send(PickEvent::LeftUp, Point{150, 150});
    });
    EXPECT_EQ(nested, 0u);
    EXPECT_TRUE(sameHint);
    // The refused pick did not grab the pointer a second time.
    EXPECT_EQ(grabber->grabsGranted, 1);
    EXPECT_EQ(picked, kBeta);
}

// ---- The hint's corners -----------------------------------------------------------

struct CornerRow {
    const char* name;
    Rect primary;
    // 0 stands for the top left corner, 1 for the bottom right.
    int tag;
    QPoint position;
};

class HintCornerTest : public testing::TestWithParam<CornerRow> {};

// For a hint of 240 x 166, the bottom right position is the far edge less the size less 10: 1920 -
// 240 - 10 = 1670 and 1080 - 166 - 10 = 904.
TEST_P(HintCornerTest, StandsTenPixelsInsideTheCorner) {
    EXPECT_EQ(HintCornerPosition(GetParam().tag, GetParam().primary, QSize(240, 166)),
              GetParam().position);
}

// The last two rows put the primary screen at x = 1280, which shows that its own edges count and
// not the origin: 1280 + 10 = 1290 and 3200 - 240 - 10 = 2950.
INSTANTIATE_TEST_SUITE_P(
    Corners, HintCornerTest,
    testing::Values(
        CornerRow{"TopLeft", {0, 0, 1920, 1080}, 0, {10, 10}},
        CornerRow{"BottomRight", {0, 0, 1920, 1080}, 1, {1670, 904}},
        CornerRow{"TopLeftOfAPrimaryRightOfAnother", {1280, 0, 3200, 1200}, 0, {1290, 10}},
        CornerRow{"BottomRightOfAPrimaryRightOfAnother", {1280, 0, 3200, 1200}, 1, {2950, 1024}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
