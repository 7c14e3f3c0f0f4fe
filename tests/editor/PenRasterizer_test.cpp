#include "editor/PenRasterizer.h"

#include "PixelMask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Mask = std::vector<std::string>;

// Red ink on blue ground: a channel swap would show as neither.
constexpr Color32 kInk = MakeColor32(255, 0, 0);
constexpr Color32 kGround = MakeColor32(0, 0, 255);
// The two ends of the range lie 4294967295 apart, which int32_t cannot hold, so a line between
// them goes wrong if a difference is taken in 32 bits.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

Bitmap32 Ground(int width, int height) {
    Bitmap32 b(width, height);
    b.Fill(kGround);
    return b;
}

Mask Drawn(int width, int height, Point from, Point to, int penWidth) {
    Bitmap32 picture = Ground(width, height);
    DrawPenLine(picture, from, to, kInk, penWidth);
    return InkMask(picture, kInk, kGround);
}

struct LineCase {
    std::string name;
    Point from;
    Point to;
    int width;
    Mask expected;
};

// clang-format off
const LineCase kLineCases[] = {
    {"HorizontalLeavesOutItsEnd", {1, 1}, {6, 1}, 1,
     {"........",
      ".#####..",
      "........"}},
    {"LeftwardLeavesOutItsEnd", {6, 1}, {1, 1}, 1,
     {"........",
      "..#####.",
      "........"}},
    {"VerticalLeavesOutItsEnd", {1, 0}, {1, 4}, 1,
     {".#.",
      ".#.",
      ".#.",
      ".#.",
      "..."}},
    {"DiagonalLeavesOutItsEnd", {0, 0}, {5, 5}, 1,
     {"#.....",
      ".#....",
      "..#...",
      "...#..",
      "....#.",
      "......"}},
    {"SteepLineStepsAlongY", {2, 0}, {4, 7}, 1,
     {"..#...",
      "..#...",
      "...#..",
      "...#..",
      "...#..",
      "...#..",
      "....#.",
      "......"}},
    {"HalfwayPixelStaysOnTheStartRow", {0, 0}, {4, 1}, 1,
     {"###...",
      "...#..",
      "......"}},
    {"HalfwayPixelStaysOnTheStartRowBackwards", {4, 1}, {0, 0}, 1,
     {".#....",
      "..###.",
      "......"}},
    {"ZeroLengthPaintsNothingAtWidth1", {2, 1}, {2, 1}, 1,
     {"....",
      "....",
      "...."}},
    {"ZeroLengthPaintsNothingAtWidth10", {2, 1}, {2, 1}, 10,
     {"....",
      "....",
      "...."}},
    {"Width3HorizontalWithRoundEnds", {2, 3}, {7, 3}, 3,
     {"..........",
      "..........",
      ".########.",
      ".########.",
      ".########.",
      "..........",
      ".........."}},
    {"Width3Diagonal", {1, 1}, {4, 4}, 3,
     {"###....",
      "####...",
      "#####..",
      ".#####.",
      "..####.",
      "...###.",
      "......."}},
    // An even width puts the pen's centre on pixel corners: exactly 10 pixels across, and
    // the round ends are halves of a disc whose rows are 4, 8, 8, 10, 10 pixels long.
    {"Width10VerticalWithRoundEnds", {8, 5}, {8, 11}, 10,
     {"......####......",
      "....########....",
      "....########....",
      "...##########...",
      "...##########...",
      "...##########...",
      "...##########...",
      "...##########...",
      "...##########...",
      "...##########...",
      "...##########...",
      "...##########...",
      "...##########...",
      "....########....",
      "....########....",
      "......####......",
      "................"}},
    // Centred on pixel corners, the round ends of a width-2 pen reach one pixel beyond
    // the corners at x = 1 and x = 4: the segment's length plus the width.
    {"Width2IsTwoPixelsThick", {1, 2}, {4, 2}, 2,
     {"......",
      "#####.",
      "#####.",
      "......"}},
    {"StartOutsideThePicture", {-5, 2}, {3, 2}, 1,
     {"......",
      "......",
      "###...",
      "......"}},
    {"FarOutsideAcrossThePicture", {-2000000000, 2}, {2000000000, 2}, 1,
     {"............",
      "............",
      "############",
      "............"}},
    {"FarOutsideDownThePicture", {4, kMin}, {4, kMax}, 1,
     {"....#.",
      "....#.",
      "....#."}},
    {"CornerToCornerOfThe32BitRange", {kMin, kMin}, {kMax, kMax}, 1,
     {"#.....",
      ".#....",
      "..#...",
      "...#..",
      "....#.",
      ".....#"}},
    // The pen's centre runs along the diagonal between pixel corners: the pixels whose
    // centres lie within 5 of it are those with |x - y| <= 7.
    {"CornerToCornerOfThe32BitRangeWidth10", {kMin, kMin}, {kMax, kMax}, 10,
     {"########....",
      "#########...",
      "##########..",
      "###########.",
      "############",
      "############",
      "############",
      "############"}},
    {"FarOutsideAndMissing", {-2000000000, -6}, {2000000000, -6}, 10,
     {"............",
      "............",
      "............"}},
    {"AlongTheFarEdgeOfThe32BitRange", {kMax, kMin}, {kMax, kMax}, 10,
     {"....",
      "...."}},
};
// clang-format on

class LineTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineTest, PaintsTheExpectedPixels) {
    const LineCase& c = GetParam();
    // The mask also sets the picture's size, so it needs at least one row, and its rows must be as
    // long as the first.
    const int width = static_cast<int>(c.expected[0].size());
    const int height = static_cast<int>(c.expected.size());
    EXPECT_EQ(Drawn(width, height, c.from, c.to, c.width), c.expected);
}

// GoogleTest builds the test's name from this one, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PenRasterizer, LineTest, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return info.param.name; });

// The definition of a width-1 line, walked step by step over its whole length with no
// clipping: step i is i pixels along the longer axis, and on the shorter one the nearest
// pixel to the ideal line, halves toward the start.
Bitmap32 WalkedThinLine(int width, int height, Point from, Point to) {
    Bitmap32 picture = Ground(width, height);
    const int64_t dx = int64_t{to.X} - from.X;
    const int64_t dy = int64_t{to.Y} - from.Y;
    const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    // Stopping before steps leaves out the end pixel. For two equal points steps is 0, so the loop
    // does not run and the division by 2 * steps is never reached.
    for (int64_t i = 0; i < steps; ++i) {
        const auto nearest = [&](int64_t delta) {
            // Adding steps - 1 rather than steps makes an exact half round down, toward the start.
            // From (0, 0) to (4, 1), step 2 gives (4 + 3) / 8 = 0 and step 3 gives (6 + 3) / 8 =
            // 1, so the row changes at x = 3. On the longer axis the result is i itself.
            const int64_t magnitude = (2 * i * std::llabs(delta) + steps - 1) / (2 * steps);
            // The size is rounded and the sign put back afterwards, so halves go toward the start
            // on lines running left or up as well.
            return delta < 0 ? -magnitude : magnitude;
        };
        const int64_t x = from.X + nearest(dx);
        const int64_t y = from.Y + nearest(dy);
        if (x >= 0 && y >= 0 && x < width && y < height) picture.Pixel(x, y) = kInk;
    }
    return picture;
}

TEST(PenRasterizer, ClippedThinLinesPaintWhatAFullWalkPaints) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coordinate(-3000, 3000);
    for (int trial = 0; trial < 3000; ++trial) {
        const Point from{coordinate(random), coordinate(random)};
        // The divisors, 1 to 7 and 1 to 5, bring many end points nearer the small picture and vary
        // the slopes.
        const Point to{coordinate(random) / (trial % 7 + 1), coordinate(random) / (trial % 5 + 1)};
        Bitmap32 picture = Ground(41, 29);
        DrawPenLine(picture, from, to, kInk, 1);
        ASSERT_EQ(picture, WalkedThinLine(41, 29, from, to))
            << "from " << from.X << ", " << from.Y << " to " << to.X << ", " << to.Y;
    }
}

// The definition of a wide line tested pixel by pixel over the whole picture: the centre
// lies nearer than width / 2 to the pen's path (between pixel centres for odd widths,
// pixel corners for even ones). Doubled coordinates keep it in integers.
bool Covered(Point from, Point to, int width, int x, int y) {
    // In doubled coordinates pixel x has its left corner at 2x and its centre at 2x + 1, so adding
    // 1 for odd widths moves the path from corners to centres.
    const int64_t shift = width % 2;
    const int64_t ax = 2 * int64_t{from.X} + shift, ay = 2 * int64_t{from.Y} + shift;
    const int64_t bx = 2 * int64_t{to.X} + shift, by = 2 * int64_t{to.Y} + shift;
    const int64_t px = 2 * x + 1, py = 2 * y + 1;
    // Half the width, doubled, is the width itself, so this is the squared radius in doubled
    // units.
    const int64_t r2 = int64_t{width} * width;
    const int64_t dx = bx - ax, dy = by - ay;
    const int64_t along = (px - ax) * dx + (py - ay) * dy;
    const int64_t length2 = dx * dx + dy * dy;
    const auto near = [&](int64_t cx, int64_t cy) {
        // Strictly less, so a centre exactly on the rim is not painted. For width 2 from (1, 2),
        // pixel (0, 1) has its centre at (1, 3) against (2, 4), and 1 + 1 < 4 covers it.
        return (px - cx) * (px - cx) + (py - cy) * (py - cy) < r2;
    };
    if (near(ax, ay) || near(bx, by)) return true;
    // Outside 0 to length2 the nearest point of the path is one of its ends, and those have been
    // tried already. This also turns away a path of no length.
    if (along <= 0 || along >= length2) return false;
    const int64_t cross = (px - ax) * dy - (py - ay) * dx;
    // cross squared over length2 is the squared distance to the line. Multiplying out avoids a
    // division and a root, and long double has room for products beyond int64_t.
    return static_cast<long double>(cross) * cross < static_cast<long double>(r2) * length2;
}

TEST(PenRasterizer, WideLinesPaintEveryCoveredPixelAndNoOther) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> coordinate(-40, 80);
    std::uniform_int_distribution<int> penWidth(2, 13);
    for (int trial = 0; trial < 1500; ++trial) {
        const Point from{coordinate(random), coordinate(random)};
        const Point to{coordinate(random), coordinate(random)};
        const int width = penWidth(random);
        Bitmap32 picture = Ground(43, 37);
        DrawPenLine(picture, from, to, kInk, width);
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                // Covered would give a disc for two equal points, while DrawPenLine paints nothing
                // there.
                const bool expected = !(from == to) && Covered(from, to, width, x, y);
                ASSERT_EQ(picture.Pixel(x, y), expected ? kInk : kGround)
                    << "width " << width << " from " << from.X << ", " << from.Y << " to " << to.X
                    << ", " << to.Y << " at " << x << ", " << y;
            }
        }
    }
}

TEST(PenRasterizer, StrokeSegmentAddsItsEndPixel) {
    Bitmap32 picture = Ground(8, 3);
    // The first call paints x = 1 to 3 and its end pixel 4, the second 4 to 5 and its end pixel 6:
    // together 1 to 6 with no gap.
    PaintStrokeSegment(picture, {1, 1}, {4, 1}, kInk, 1);
    PaintStrokeSegment(picture, {4, 1}, {6, 1}, kInk, 1);
    EXPECT_EQ(InkMask(picture, kInk, kGround), (Mask{"........", ".######.", "........"}));
}

TEST(PenRasterizer, ClickWithoutMovePaintsOnePixelWhateverTheWidth) {
    for (const int width : {1, 3, 10}) {
        Bitmap32 picture = Ground(5, 4);
        PaintStrokeSegment(picture, {2, 1}, {2, 1}, kInk, width);
        EXPECT_EQ(InkMask(picture, kInk, kGround), (Mask{".....", "..#..", ".....", "....."}))
            << "width " << width;
    }
}

TEST(PenRasterizer, EndPixelOutsideThePictureIsSkipped) {
    const Bitmap32 untouched = Ground(4, 3);
    // One step beyond each of the four edges of the 4 by 3 picture, then a point at the limits of
    // int32_t.
    for (const Point outside :
         {Point{-1, 0}, Point{0, -1}, Point{4, 0}, Point{0, 3}, Point{kMin, kMax}}) {
        Bitmap32 picture = untouched;
        SetPixelClipped(picture, outside, kInk);
        EXPECT_EQ(picture, untouched) << outside.X << ", " << outside.Y;
    }
}

// The view repaints only the part of the picture a stroke segment changed, so every pixel
// the segment paints must lie in its bounds; the bounds hold little more than the pen.
TEST(PenRasterizer, StrokeSegmentBoundsHoldEveryPixelItPaints) {
    std::mt19937 random(13);
    std::uniform_int_distribution<int32_t> coordinate(-20, 60);
    std::uniform_int_distribution<int> penWidth(1, 13);
    for (int trial = 0; trial < 1500; ++trial) {
        const Point from{coordinate(random), coordinate(random)};
        const Point to{coordinate(random), coordinate(random)};
        const int width = penWidth(random);
        Bitmap32 picture = Ground(43, 37);
        PaintStrokeSegment(picture, from, to, kInk, width);
        const Rect bounds = StrokeSegmentBounds(from, to, width);
        const auto where = [&] {
            return testing::Message() << "width " << width << " from " << from.X << ", " << from.Y
                                      << " to " << to.X << ", " << to.Y;
        };
        ASSERT_LE(bounds.Width(), std::abs(to.X - from.X) + width + 3) << where();
        ASSERT_LE(bounds.Height(), std::abs(to.Y - from.Y) + width + 3) << where();
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                const bool inside =
                    x >= bounds.Left && x < bounds.Right && y >= bounds.Top && y < bounds.Bottom;
                ASSERT_TRUE(inside || picture.Pixel(x, y) == kGround)
                    << where() << " paints " << x << ", " << y;
            }
        }
    }
}

TEST(PenRasterizer, StrokeWidthOfEachWidthIndex) {
    EXPECT_EQ(StrokeWidth(0), 1);
    EXPECT_EQ(StrokeWidth(1), 3);
    EXPECT_EQ(StrokeWidth(2), 10);
    // An index outside 0 to 2 gives the widest pen, below the range as well as above it.
    EXPECT_EQ(StrokeWidth(-1), 10);
    EXPECT_EQ(StrokeWidth(7), 10);
}

}  // namespace
