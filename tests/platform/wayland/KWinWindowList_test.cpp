/*
 * Checks how KWinWindowList::FromReport turns a JSON report into a list of windows and an optional
 * active window. The caller's process id goes in with the report, and windows with that id are
 * marked as its own.
 */
#include "platform/wayland/KWinWindowList.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kOwnPid = 4242;

TEST(KWinWindowListTest, ReadsWindowsInTheScriptsOrderWithRoundedFramesAndOwnership) {
    const auto list = KWinWindowList::FromReport(QStringLiteral(R"({
      "active": {"caption": "Editor", "x": 10, "y": 20, "width": 300, "height": 200,
                 "uuid": "{a}", "pid": 17},
      "windows": [
        {"caption": "Editor", "x": 10, "y": 20, "width": 300, "height": 200, "uuid": "{a}", "pid": 17},
        {"caption": "Ours", "x": 0.5, "y": 1.4, "width": 99.6, "height": 50, "uuid": "{b}", "pid": 4242},
        {"caption": "No id", "x": 0, "y": 0, "width": 5, "height": 5, "uuid": "", "pid": 3}
      ]})"),
                                                 kOwnPid);
    ASSERT_TRUE(list);
    // The report names three windows; the one with an empty uuid is left out.
    ASSERT_EQ(list->windows.size(), 2u);
    EXPECT_EQ(list->windows[0].caption, "Editor");
    EXPECT_EQ(list->windows[0].frame, (Rect{10, 20, 310, 220}));
    EXPECT_FALSE(list->windows[0].ours);
    // Position and size are rounded apart: left 0.5 becomes 1, width 99.6 becomes 100, and right
    // is their sum, 101. Rounding 0.5 + 99.6 = 100.1 would give 100 instead.
    EXPECT_EQ(list->windows[1].frame, (Rect{1, 1, 101, 51}));  // each fraction to the nearest pixel
    EXPECT_TRUE(list->windows[1].ours);
    ASSERT_TRUE(list->active);
    EXPECT_EQ(list->active->uuid, QStringLiteral("{a}"));
}

TEST(KWinWindowListTest, NoActiveWindowWhenNoneHasTheFocus) {
    const auto list =
        KWinWindowList::FromReport(QStringLiteral(R"({"active": null, "windows": []})"), kOwnPid);
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->active);
    EXPECT_TRUE(list->windows.empty());
}

TEST(KWinWindowListTest, AReportThatIsNoObjectIsRefused) {
    // Text that is not JSON and JSON with an array at the top both give no list, which differs
    // from a valid report with no windows.
    EXPECT_FALSE(KWinWindowList::FromReport(QStringLiteral("not json"), kOwnPid));
    EXPECT_FALSE(KWinWindowList::FromReport(QStringLiteral("[1, 2]"), kOwnPid));
}

}  // namespace
