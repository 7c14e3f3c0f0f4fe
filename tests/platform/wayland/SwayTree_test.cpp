// sway's layout tree as the back end reads it: the shown windows front-most first, their
// frames with the title bar, the focused one, XWayland's window ids.
#include "platform/wayland/SwayTree.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// Cut down from sway 1.7's get_tree: a tiled Wayland window with the focus, two floating
// XWayland windows, a window on a workspace that is not shown, one in the scratchpad.
constexpr char kTree[] = R"({
  "id": 1, "type": "root", "rect": {"x": 0, "y": 0, "width": 3840, "height": 1080},
  "nodes": [
    {"id": 2, "type": "output", "name": "__i3", "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
     "nodes": [{"id": 3, "type": "workspace", "name": "__i3_scratch", "nodes": [],
       "floating_nodes": [{"id": 9, "type": "floating_con", "name": "Stashed", "pid": 5,
         "visible": false, "rect": {"x": 0, "y": 0, "width": 10, "height": 10},
         "deco_rect": {"x": 0, "y": 0, "width": 10, "height": 25}, "nodes": []}]}]},
    {"id": 4, "type": "output", "name": "HEADLESS-1", "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
     "nodes": [
      {"id": 5, "type": "workspace", "name": "1", "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
       "nodes": [{"id": 6, "type": "con", "name": "Pattern Foot", "pid": 10, "app_id": "foot",
         "focused": true, "visible": true, "fullscreen_mode": 0,
         "rect": {"x": 0, "y": 25, "width": 1920, "height": 1055},
         "deco_rect": {"x": 0, "y": 0, "width": 1920, "height": 25}, "nodes": []}],
       "floating_nodes": [
         {"id": 7, "type": "floating_con", "name": "lower", "pid": 11, "window": 4194314,
          "focused": false, "visible": true, "fullscreen_mode": 0,
          "rect": {"x": 858, "y": 465, "width": 204, "height": 152},
          "deco_rect": {"x": 858, "y": 440, "width": 204, "height": 25}, "nodes": []},
         {"id": 8, "type": "floating_con", "name": "upper", "pid": 12, "window": 6291462,
          "focused": false, "visible": true, "fullscreen_mode": 0,
          "rect": {"x": 754, "y": 490, "width": 412, "height": 101},
          "deco_rect": {"x": 754, "y": 465, "width": 412, "height": 25}, "nodes": []}]},
      {"id": 12, "type": "workspace", "name": "2", "nodes": [
        {"id": 13, "type": "con", "name": "Elsewhere", "pid": 14, "visible": false,
         "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
         "deco_rect": {"x": 0, "y": 0, "width": 0, "height": 0}, "nodes": []}]}]}]
})";

// Parses the text anew on each call, so no test can see another's changes.
QJsonObject Tree() { return QJsonDocument::fromJson(kTree).object(); }

// Reduces windows to their ids, so that one comparison checks both which windows came back and in
// what order.
std::vector<int64_t> Ids(const std::vector<SwayWindow>& windows) {
    std::vector<int64_t> ids;
    for (const auto& w : windows) ids.push_back(w.id);
    return ids;
}

// Window 8 comes before 7 because the later floating sibling lies on top, and both come before the
// tiled window 6. Windows 9 and 13 are marked as not visible and drop out.
TEST(SwayTree, ShownWindowsComeFrontMostFirstWithTheirTitleBars) {
    const std::vector<SwayWindow> shown = ShownSwayWindows(Tree());
    EXPECT_EQ(Ids(shown), (std::vector<int64_t>{8, 7, 6}));
    // The indexing below needs three entries, and the EXPECT above would not stop the test.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "upper");
    // The frame holds edges, not a size, and joins rect with deco_rect: the top is the title bar's
    // 465, the right edge 754 + 412 = 1166, the bottom 490 + 101 = 591.
    EXPECT_EQ(shown[0].frame, (Rect{754, 465, 1166, 591}));
    EXPECT_EQ(shown[0].x11Window, 6291462u);
    // The title bar starts at 0 and the content ends at 25 + 1055 = 1080, so the frame fills the
    // output.
    EXPECT_EQ(shown[2].frame, (Rect{0, 0, 1920, 1080}));
    // A native Wayland window has no "window" entry in the tree, which reads as id 0.
    EXPECT_EQ(shown[2].x11Window, 0u);
    EXPECT_TRUE(shown[2].focused);
    EXPECT_FALSE(shown[0].focused);
}

TEST(SwayTree, AllWindowsHoldTheHiddenOnesAndTheLayoutSpansEveryOutput) {
    // The order here is that of the tree, not of the stacking: tiled nodes of a workspace before
    // its floating ones, and the scratchpad first because its output is listed first.
    EXPECT_EQ(Ids(AllSwayWindows(Tree())), (std::vector<int64_t>{9, 6, 7, 8, 13}));
    // Both outputs in the tree are 1920 wide and start at x = 0; the width of 3840 stands in the
    // root's rect alone.
    EXPECT_EQ(SwayLayoutRect(Tree()), (Rect{0, 0, 3840, 1080}));
    // An empty object, without nodes or rect, gives an empty list.
    EXPECT_TRUE(ShownSwayWindows(QJsonObject()).empty());
}

}  // namespace
