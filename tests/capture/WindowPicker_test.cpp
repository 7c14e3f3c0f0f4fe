#include "capture/WindowPicker.h"

#include "TestApplication.h"
#include "capture/WindowSelectHint.h"
#include "platform/FakePlatform.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

// ---- The picker against a fake desktop --------------------------------------------

constexpr WindowHandle kAlpha = 0x100;
constexpr WindowHandle kBeta = 0x200;

class WindowPickerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    WindowPickerTest() {
        fake.desktop->AddWindow(kAlpha, Rect{10, 10, 200, 200}, "Alpha");
        fake.desktop->AddWindow(kBeta, Rect{100, 100, 300, 300}, "Beta");  // above Alpha
    }

    // Runs a pick in which the user does `user` once the pointer is grabbed.
    PickOutcome Pick(std::function<void(const PointerGrabber::Handler&)> user) {
        fake.pointer.onGrab = std::move(user);
        return picker.Pick();
    }
    std::string HintTitle() const { return picker.Hint()->TitleLabel()->text().toStdString(); }

    FakePlatform fake;
    WindowPicker picker{fake.platform};
};

TEST_F(WindowPickerTest, LeftClickPicksTheWindowUnderTheRelease) {
    const PickOutcome picked = Pick([](const auto& send) {
        send(PickEvent::Move, Point{50, 50});
        send(PickEvent::LeftDown, Point{50, 50});
        send(PickEvent::LeftUp, Point{150, 150});
    });
    EXPECT_EQ(picked.window, WindowTarget(kBeta));
    EXPECT_TRUE(picked.failure.empty());
}

TEST_F(WindowPickerTest, RightClickCancels) {
    const PickOutcome picked = Pick([](const auto& send) {
        send(PickEvent::RightDown, Point{50, 50});
        send(PickEvent::RightUp, Point{50, 50});
    });
    EXPECT_TRUE(picked.Cancelled());
}

TEST_F(WindowPickerTest, EventsAfterTheEndingReleaseChangeNothing) {
    EXPECT_EQ(Pick([](const auto& send) {
                  send(PickEvent::LeftUp, Point{50, 50});
                  send(PickEvent::RightUp, Point{50, 50});
              }).window,
              WindowTarget(kAlpha));
}

TEST_F(WindowPickerTest, TheHintShowsTheTitleUnderThePointer) {
    std::string before, after;
    Pick([&](const auto& send) {
        before = HintTitle();
        send(PickEvent::Move, Point{150, 150});
        after = HintTitle();
        send(PickEvent::RightUp, Point{50, 50});
    });
    EXPECT_EQ(before, "None");
    EXPECT_EQ(after, "Beta");
}

TEST_F(WindowPickerTest, EveryPickStartsWithNoneInANewHint) {
    std::string firstTitle, secondTitle;
    Pick([&](const auto& send) {
        firstTitle = HintTitle();
        send(PickEvent::Move, Point{50, 50});
        send(PickEvent::RightUp, Point{50, 50});
    });
    Pick([&](const auto& send) {
        secondTitle = HintTitle();
        send(PickEvent::RightUp, Point{50, 50});
    });
    EXPECT_EQ(firstTitle, "None");
    EXPECT_EQ(secondTitle, "None");
}

TEST_F(WindowPickerTest, PickEndsIdleWithTheGrabReleasedAndTheHintGone) {
    bool runningDuringPick = false, heldDuringPick = false, hintDuringPick = false;
    Pick([&](const auto& send) {
        runningDuringPick = picker.Running();
        heldDuringPick = fake.pointer.held;
        hintDuringPick = picker.Hint() && picker.Hint()->isVisible();
        send(PickEvent::LeftUp, Point{50, 50});
    });
    EXPECT_TRUE(runningDuringPick);
    EXPECT_TRUE(heldDuringPick);
    EXPECT_TRUE(hintDuringPick);
    EXPECT_FALSE(picker.Running());
    EXPECT_FALSE(fake.pointer.held);
    EXPECT_EQ(picker.Hint(), nullptr);
}

TEST_F(WindowPickerTest, RefusedGrabEndsThePickWithAnErrorThatSaysWhy) {
    fake.pointer.grantGrab = false;
    const PickOutcome picked = picker.Pick();
    EXPECT_TRUE(picked.window.Empty());
    EXPECT_FALSE(picked.Cancelled()) << "a pick without the mouse ends silently";
    EXPECT_NE(picked.failure.find("holding the mouse"), std::string::npos) << picked.failure;
    EXPECT_FALSE(picker.Running());
    EXPECT_EQ(picker.Hint(), nullptr);
}

TEST_F(WindowPickerTest, PickAskedForDuringAPickIsRefusedAndTheFirstGoesOn) {
    PickOutcome nested{WindowTarget(kAlpha), {}};
    WindowSelectHint* hintBefore = nullptr;
    bool sameHint = false;
    const PickOutcome picked = Pick([&](const auto& send) {
        hintBefore = picker.Hint();
        nested = picker.Pick();
        sameHint = picker.Hint() == hintBefore;
        send(PickEvent::LeftUp, Point{150, 150});
    });
    EXPECT_TRUE(nested.Cancelled());
    EXPECT_TRUE(sameHint);
    EXPECT_EQ(fake.pointer.grabsGranted, 1);
    EXPECT_EQ(picked.window, WindowTarget(kBeta));
}

// ---- The hint's corners -----------------------------------------------------------

struct CornerRow {
    const char* name;
    Rect primary;
    int corner;
    QPoint position;
};

class HintCornerTest : public testing::TestWithParam<CornerRow> {};

TEST_P(HintCornerTest, StandsTenPixelsInsideTheCorner) {
    EXPECT_EQ(HintCornerPosition(GetParam().corner, GetParam().primary, QSize(240, 166)),
              GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, HintCornerTest,
    testing::Values(
        CornerRow{"TopLeft", {0, 0, 1920, 1080}, 0, {10, 10}},
        CornerRow{"BottomRight", {0, 0, 1920, 1080}, 1, {1670, 904}},
        CornerRow{"TopLeftOfAPrimaryRightOfAnother", {1280, 0, 3200, 1200}, 0, {1290, 10}},
        CornerRow{"BottomRightOfAPrimaryRightOfAnother", {1280, 0, 3200, 1200}, 1, {2950, 1024}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
