/*
 * Checks how a pointer pick turns mouse events into reports to its listener, using a fake desktop
 * with a few overlapping and bare areas. A point is first clamped into the desktop, then the
 * topmost window there is looked up. Moves report a title and pass through, a left or right
 * release ends the pick, and the other buttons are swallowed without effect. Once ended, a pick
 * reports nothing more.
 */
#include "platform/PointerPick.h"

#include "platform/FakeDesktop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

// The right and bottom edges are exclusive and each axis is clamped on its own: x 1920 becomes
// 1919 while y 5 stays, and (5, -5000) becomes (5, -200).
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

// ---- The pick's event table against a fake desktop ---------------------------------

constexpr WindowHandle kAlpha = 0x100;
constexpr WindowHandle kBeta = 0x200;
constexpr WindowHandle kUntitled = 0x300;
constexpr WindowHandle kAtRightEdge = 0x400;

// What a pick told its listener: the hovered title shown as a hint shows it ("None"
// before the pointer moves), and how it ended.
class RecordingListener : public PickListener {
public:
    // Each report replaces the one before, so the tests see the last title told.
    void Hovered(const std::string& t) override { title = t; }
    void Picked(const WindowTarget& window) override { picked = window; }
    void Cancelled() override { cancelled = true; }

    // A pick ends in one of two ways, with a window or with a cancel; this is compared with what
    // the pick says of itself through Ended.
    bool Done() const { return picked.has_value() || cancelled; }

    // This start value differs from the empty title, which keeps "no report yet" apart from
    // "reported a window without a title".
    std::string title = "None";
    std::optional<WindowTarget> picked;
    bool cancelled = false;
};

class PointerPickTest : public testing::Test {
protected:
    PointerPickTest() {
        // Windows are added from the bottom up, so a later one covers an earlier one. Alpha and
        // Beta overlap from 100 to 199 on both axes, which is why (150, 150) belongs to Beta and
        // (50, 50) to Alpha.
        desktop.AddWindow(kAlpha, Rect{10, 10, 200, 200}, "Alpha");
        desktop.AddWindow(kBeta, Rect{100, 100, 300, 300}, "Beta");  // above Alpha
        desktop.AddWindow(kUntitled, Rect{400, 400, 500, 500}, "");
        desktop.AddWindow(kAtRightEdge, Rect{1800, 0, 1920, 100}, "Edge");
    }

    FakeDesktop desktop;
    RecordingListener listener;
    // Built from the two members above, so it has to stay declared after them: members are
    // constructed in the order of declaration and destroyed in reverse.
    PointerPick pick{desktop, listener};
};

struct EventRow {
    const char* name;
    PickEvent event;
    Point point;
    // The expected return value of Handle: true keeps the event from going further, false lets it
    // through.
    bool swallowed;
    bool done;
    // Zero stands for no pick. The root window has a handle of its own, so picking the bare
    // desktop can be told from picking nothing.
    WindowHandle picked;
    const char* title;  // the hovered title afterwards
};

class PickEventTableTest : public PointerPickTest, public testing::WithParamInterface<EventRow> {};

TEST_P(PickEventTableTest, FollowsTheEventTable) {
    const EventRow& row = GetParam();
    EXPECT_EQ(pick.Handle(row.event, row.point), row.swallowed);
    EXPECT_EQ(listener.Done(), row.done);
    EXPECT_EQ(pick.Ended(), row.done);
    // With no pick the default target is used, which has to equal a target made from handle 0; one
    // comparison then serves rows with and without a window.
    EXPECT_EQ(listener.picked.value_or(WindowTarget()), WindowTarget(row.picked));
    EXPECT_EQ(listener.title, row.title);
}

// The release decides, not the press, so a press is swallowed and leaves the pick running. Rows
// for releases expect the title "None", because a release picks or cancels without reporting a
// hovered window first.
INSTANTIATE_TEST_SUITE_P(
    Events, PickEventTableTest,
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

TEST_F(PointerPickTest, ClampsBeforeLookingUpTheWindow) {
    // x 5000 lies outside all the windows added. Clamping brings it to the desktop's last column,
    // inside the window that spans 1800 to 1919, and y 50 is already within its height.
    EXPECT_TRUE(pick.Handle(PickEvent::LeftUp, Point{5000, 50}));
    EXPECT_EQ(listener.picked, WindowTarget(kAtRightEdge));
}

TEST_F(PointerPickTest, EventsAfterTheEndingReleaseReportNothing) {
    pick.Handle(PickEvent::LeftUp, Point{50, 50});
    // Were the pick still running, this move over Beta would set the title and the right release
    // below would cancel. The first result has to stand against both.
    pick.Handle(PickEvent::Move, Point{150, 150});
    pick.Handle(PickEvent::RightUp, Point{50, 50});
    EXPECT_EQ(listener.picked, WindowTarget(kAlpha));
    EXPECT_FALSE(listener.cancelled);
    EXPECT_EQ(listener.title, "None");
}

}  // namespace
