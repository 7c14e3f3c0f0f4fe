#include "editor/ViewOverlays.h"

#include "PixelMask.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Mask = std::vector<std::string>;

// A ground that is neither black nor white, so an XOR with white shows as its own colour.
Bitmap32 Ground(int width, int height) {
    Bitmap32 b(width, height);
    b.Fill(MakeColor32(40, 90, 200));
    return b;
}

struct OverlayCase {
    std::string name;
    ViewGeometry geometry;
    Rect selection;
    Mask expected;
};

// clang-format off
const OverlayCase kOverlayCases[] = {
    // 4 x 4 in 12 x 10: factor 2.5, picture rectangle (1, 0, 11, 10).
    {"FrameBesideAnUprightPicture", {12, 10, 4, 4}, {},
     {"#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#",
      "#..........#"}},
    // 6 x 3 in 12 x 10: factor 2, picture rectangle (0, 2, 12, 8).
    {"FrameAboveAndBelowAWidePicture", {12, 10, 6, 3}, {},
     {"............",
      "############",
      "............",
      "............",
      "............",
      "............",
      "............",
      "............",
      "############",
      "............"}},
    // 3 x 3 in 10 x 10: the single-precision factor 3.3333333 makes the picture rectangle
    // (0, 0, 9, 9), so the frame's right column and bottom row fall inside the view.
    {"FrameInsideTheViewWhereTheFitLosesAPixel", {10, 10, 3, 3}, {},
     {".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      "##########"}},
    // Scale 1, the frame lies outside the view. The dash runs 18 on, 6 off, clockwise from
    // the top-left corner: a gap on the top row and one on the bottom row.
    {"DashedSelectionOutline", {40, 12, 40, 12}, {2, 2, 30, 9},
     {"........................................",
      "........................................",
      "..##################......####..........",
      "..#..........................#..........",
      "..#..........................#..........",
      "..#..........................#..........",
      "..#..........................#..........",
      "..#..........................#..........",
      "..#############......#########..........",
      "........................................",
      "........................................",
      "........................................"}},
    {"UnnormalisedSelectionIsOutlinedTheSame", {40, 12, 40, 12}, {30, 9, 2, 2},
     {"........................................",
      "........................................",
      "..##################......####..........",
      "..#..........................#..........",
      "..#..........................#..........",
      "..#..........................#..........",
      "..#..........................#..........",
      "..#..........................#..........",
      "..#############......#########..........",
      "........................................",
      "........................................",
      "........................................"}},
    {"OnePixelSelection", {8, 4, 8, 4}, {5, 1, 6, 2},
     {"........",
      ".....#..",
      "........",
      "........"}},
    {"OneColumnSelection", {8, 4, 8, 4}, {5, 0, 6, 3},
     {".....#..",
      ".....#..",
      ".....#..",
      "........"}},
    {"SelectionWithoutHeightDrawsOnlyTheFrame", {10, 10, 3, 3}, {1, 1, 3, 1},
     {".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      ".........#",
      "##########"}},
    {"EmptyPictureDrawsNothing", {6, 3, 0, 0}, {1, 1, 4, 2},
     {"......",
      "......",
      "......"}},
};
// clang-format on

class OverlayTest : public testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayTest, XorsTheExpectedPixels) {
    const OverlayCase& c = GetParam();
    const Bitmap32 original = Ground(c.geometry.ViewWidth, c.geometry.ViewHeight);
    Bitmap32 buffer = original;
    XorOverlays overlays;
    DrawSelectionOverlay(overlays, buffer, c.geometry, c.selection);
    DrawPictureFrame(overlays, buffer, c.geometry);
    EXPECT_EQ(XorMask(buffer, original), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Overlays, OverlayTest, testing::ValuesIn(kOverlayCases),
                         [](const auto& info) { return info.param.name; });

TEST(Overlays, DrawingThemTwiceRestoresThePicture) {
    const Bitmap32 original = MakePatternPicture(97, 61);
    Bitmap32 buffer = original;
    const ViewGeometry geometry{97, 61, 40, 30};
    const Rect selection{-3, 2, 25, 31};  // reaches beyond the picture
    XorOverlays overlays;
    const auto drawOverlays = [&] {
        DrawSelectionOverlay(overlays, buffer, geometry, selection);
        DrawPictureFrame(overlays, buffer, geometry);
    };
    drawOverlays();
    ASSERT_NE(buffer, original);
    drawOverlays();
    EXPECT_EQ(buffer, original);
}

TEST(Overlays, EraseTakesOffWhatWasDrawnOnce) {
    const Bitmap32 original = MakePatternPicture(97, 61);
    Bitmap32 buffer = original;
    XorOverlays overlays;
    DrawSelectionOverlay(overlays, buffer, {97, 61, 40, 30}, {-3, 2, 25, 31});
    DrawPictureFrame(overlays, buffer, {97, 61, 40, 30});
    ASSERT_NE(buffer, original);
    overlays.Erase(buffer);
    EXPECT_EQ(buffer, original);
    overlays.Erase(buffer);
    EXPECT_EQ(buffer, original) << "the outlines taken off are forgotten";
}

TEST(Overlays, ClippedOutlineKeepsItsDash) {
    // The same outline drawn into a large buffer and, shifted, into a small window of it:
    // the window must see exactly the pixels of the large drawing, dash phase included.
    Bitmap32 whole = Ground(300, 200);
    const Rect outline{-37, 13, 251, 171};
    XorRectangleOutline(whole, outline, LineStyle::Dashed);
    const int shiftX = 101;
    const int shiftY = 57;
    Bitmap32 window = Ground(150, 120);
    XorRectangleOutline(window,
                        {outline.Left - shiftX, outline.Top - shiftY, outline.Right - shiftX,
                         outline.Bottom - shiftY},
                        LineStyle::Dashed);
    for (int y = 0; y < window.Height(); ++y) {
        for (int x = 0; x < window.Width(); ++x) {
            ASSERT_EQ(window.Pixel(x, y), whole.Pixel(x + shiftX, y + shiftY)) << x << ", " << y;
        }
    }
}

TEST(Overlays, OutlineAcrossThe32BitRangeIsDashedFromItsFarCorner) {
    // The top row starts at -2^31; at column 0 it is 2^31 pixels into the dash cycle of 24,
    // which is 8 pixels into a dash.
    Bitmap32 buffer = Ground(40, 3);
    const Bitmap32 original = buffer;
    XorRectangleOutline(buffer,
                        {std::numeric_limits<int32_t>::min(), 1,
                         std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
                        LineStyle::Dashed);
    EXPECT_EQ(XorMask(buffer, original), (Mask{"........................................",
                                               "##########......##################......",
                                               "........................................"}));
}

}  // namespace
