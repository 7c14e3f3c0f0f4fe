/*
 * Checks the pen's colour and width pickers from key steps and clicks down to the pixels of their
 * faces. Steps and clicks both lead to a cell or an index, which then gives a colour, a stroke
 * width or a marker rectangle. Both share one layout: colour cells 22 pixels square in four
 * columns and two rows, and width cells 44 pixels square in a row of three. Markers are XORed onto
 * a copy of a face and judged by comparing the copy with the untouched face.
 */
#include "editor/PenPickers.h"

#include "editor/PenRasterizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PenPickers, KeypadPlusFromTheStartGivesWidths10Then1Then3) {
    int32_t index = 1;  // the start value
    std::vector<int> widths;
    for (int press = 0; press < 3; ++press) {
        // Index 1 is the 3 pixel pen, so the steps go to 2, wrap to 0 and return to 1.
        index = NextWidthIndex(index);
        widths.push_back(StrokeWidth(index));
    }
    EXPECT_EQ(widths, (std::vector<int>{10, 1, 3}));
}

TEST(PenPickers, KeypadMinusFromOnePixelGivesTenPixels) {
    EXPECT_EQ(StrokeWidth(PreviousWidthIndex(0)), 10);
    EXPECT_EQ(PreviousWidthIndex(2), 1);
    EXPECT_EQ(PreviousWidthIndex(1), 0);
}

TEST(PenPickers, KeypadStarWalksAllEightColoursAndBack) {
    PickerCell cell;  // (0, 0), black
    ASSERT_EQ(ColorOfCell(cell), MakeColor32(0, 0, 0));
    // A step moves one column right, and from the last column to the start of the other row: (1,
    // 0), (2, 0), (3, 0), then (0, 1) to (3, 1). The eighth step wraps to (0, 0).
    const std::vector<Color32> expected = {MakeColor32(255, 0, 0),   MakeColor32(0, 255, 0),
                                           MakeColor32(0, 255, 255), MakeColor32(255, 255, 255),
                                           MakeColor32(255, 255, 0), MakeColor32(0, 0, 255),
                                           MakeColor32(255, 0, 255), MakeColor32(0, 0, 0)};
    std::vector<Color32> walked;
    for (int press = 0; press < 8; ++press) {
        cell = NextColorCell(cell);
        walked.push_back(ColorOfCell(cell));
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(cell, (PickerCell{0, 0}));
}

TEST(PenPickers, KeypadSlashStepsBackwardsThroughTheSameCycle) {
    EXPECT_EQ(ColorOfCell(PreviousColorCell({0, 0})), MakeColor32(255, 0, 255));
    PickerCell cell;
    for (int press = 0; press < 8; ++press) {
        const PickerCell previous = PreviousColorCell(cell);
        // Checked at each of the eight cells, so the two directions must undo each other at the
        // row change and at the wrap too.
        EXPECT_EQ(NextColorCell(previous), cell);
        cell = previous;
    }
    EXPECT_EQ(cell, (PickerCell{0, 0}));
}

TEST(PenPickers, ClickAt30x30PicksYellow) {
    EXPECT_EQ(ColorCellAt(30, 30), (PickerCell{1, 1}));
    EXPECT_EQ(ColorOfCell(ColorCellAt(30, 30)), MakeColor32(255, 255, 0));
}

TEST(PenPickers, ClickAtX131PicksTenPixels) {
    // 131 is the last pixel of the last cell, as 131 / 44 rounds down to 2. 43 and 44 lie on the
    // two sides of the first border.
    EXPECT_EQ(WidthIndexAt(131), 2);
    EXPECT_EQ(StrokeWidth(WidthIndexAt(131)), 10);
    EXPECT_EQ(WidthIndexAt(43), 0);
    EXPECT_EQ(WidthIndexAt(44), 1);
}

TEST(PenPickers, ClicksOffTheGridCountAsTheNearestCell) {
    EXPECT_EQ(ColorCellAt(-1, -1), (PickerCell{0, 0}));
    // 88 and 44 are one past the face, where plain division would give column 4 and row 2; both
    // are held to the last cell.
    EXPECT_EQ(ColorCellAt(88, 44), (PickerCell{3, 1}));
    EXPECT_EQ(WidthIndexAt(-5), 0);
    EXPECT_EQ(WidthIndexAt(132), 2);
}

TEST(PenPickers, FaceShowsEachCellsColourOverTheWholeCell) {
    const Bitmap32 face = MakeColorPickerFace();
    ASSERT_EQ(face.Width(), 88);
    ASSERT_EQ(face.Height(), 44);
    EXPECT_EQ(face.Pixel(0, 0), MakeColor32(0, 0, 0));
    EXPECT_EQ(face.Pixel(21, 21), MakeColor32(0, 0, 0));
    EXPECT_EQ(face.Pixel(22, 0), MakeColor32(255, 0, 0));
    EXPECT_EQ(face.Pixel(87, 0), MakeColor32(0, 255, 255));
    EXPECT_EQ(face.Pixel(0, 22), MakeColor32(255, 255, 255));
    EXPECT_EQ(face.Pixel(87, 43), MakeColor32(255, 0, 255));
}

TEST(PenPickers, MarkersSitInTheChosenCells) {
    EXPECT_EQ(ColorMarkerRect({0, 0}), (Rect{8, 8, 14, 14}));
    // The marker box is 6 pixels across and starts 8 into its 22 pixel cell, leaving 8 on each
    // side. Column 3 and row 1 give 66 + 8 = 74 and 22 + 8 = 30.
    EXPECT_EQ(ColorMarkerRect({3, 1}), (Rect{74, 30, 80, 36}));
    EXPECT_EQ(WidthMarkerRect(0), (Rect{0, 0, 44, 44}));
    EXPECT_EQ(WidthMarkerRect(2), (Rect{88, 0, 132, 44}));
}

// 'o' where the marker XORed white, 'b' where it XORed the brush, '.' where the face is
// unchanged, '?' for anything else; over the rectangle `area` of the face.
std::vector<std::string> MarkerMask(const Bitmap32& marked, const Bitmap32& face, Rect area,
                                    Color32 brush) {
    std::vector<std::string> rows;
    for (int y = area.Top; y < area.Bottom; ++y) {
        std::string row;
        for (int x = area.Left; x < area.Right; ++x) {
            const Color32 was = face.Pixel(x, y), now = marked.Pixel(x, y);
            // The order of these tests decides ties: a black brush would read as '.' and a white
            // one as 'o', so the brush must be neither. The masks leave the top byte alone, so a
            // change there gives '?'.
            row += now == was                             ? '.'
                   : now == (was ^ 0x00FFFFFFu)           ? 'o'
                   : now == (was ^ (brush & 0x00FFFFFFu)) ? 'b'
                                                          : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// A brush whose XOR differs from white's on every colour of the palette.
constexpr Color32 kBrush = MakeColor32(0xF0, 0xE0, 0xD0);

TEST(PenPickers, TheColourMarkerIsASmallRingFilledWithTheBrushInTheMiddleOfItsCell) {
    const Bitmap32 face = MakeColorPickerFace();
    Bitmap32 marked = face;
    XorColorMarker(marked, {1, 1}, kBrush);
    // Cell (1, 1) starts at 22, so its marker covers 30 to 35 on both axes, and the mask shows two
    // more pixels all round. The corners of the 6 by 6 box stay unchanged, which rounds the ring.
    EXPECT_EQ(MarkerMask(marked, face, Rect{28, 28, 38, 38}, kBrush), (std::vector<std::string>{
                                                                          "..........",
                                                                          "..........",
                                                                          "...oooo...",
                                                                          "..obbbbo..",
                                                                          "..obbbbo..",
                                                                          "..obbbbo..",
                                                                          "..obbbbo..",
                                                                          "...oooo...",
                                                                          "..........",
                                                                          "..........",
                                                                      }));
    Bitmap32 twice = marked;
    // XOR is its own inverse, so a marker can be removed without a saved copy of the face, given
    // the same cell and brush.
    XorColorMarker(twice, {1, 1}, kBrush);
    EXPECT_EQ(twice, face) << "a second marker takes the first away";
}

TEST(PenPickers, TheWidthMarkerChangesTheColoursOfTheWholeChosenCell) {
    const Bitmap32 face = MakeWidthPickerFace();
    Bitmap32 marked = face;
    XorWidthMarker(marked, 1, kBrush);
    const std::vector<std::string> mask = MarkerMask(marked, face, Rect{0, 0, 132, 44}, kBrush);
    const std::string untouched(44, '.');
    const std::string edge(44, 'o');
    // This marker reaches the edges of its cell: one pixel XORed with white, 42 with the brush,
    // and one with white again.
    const std::string inside = "o" + std::string(42, 'b') + "o";
    for (int y = 0; y < 44; ++y) {
        const std::string& row = mask[static_cast<size_t>(y)];
        EXPECT_EQ(row.substr(0, 44), untouched) << "row " << y;
        EXPECT_EQ(row.substr(44, 44), y == 0 || y == 43 ? edge : inside) << "row " << y;
        EXPECT_EQ(row.substr(88, 44), untouched) << "row " << y;
    }
}

TEST(PenPickers, TheWidthFaceShowsThreeSmoothDiscsOfGrowingSize) {
    const Bitmap32 face = MakeWidthPickerFace();
    ASSERT_EQ(face.Width(), 132);
    ASSERT_EQ(face.Height(), 44);
    // Dark pixels expected across each disc on row 21. These are the sizes of the drawn discs, not
    // the stroke widths 1, 3 and 10.
    const int across[kWidthCells] = {4, 8, 12};
    for (int cell = 0; cell < kWidthCells; ++cell) {
        int dark = 0, smoothed = 0;
        for (int x = cell * 44; x < (cell + 1) * 44; ++x) {
            const Color32 c = face.Pixel(x, 21);
            EXPECT_TRUE(RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c));
            if (RedOf(c) < 128) ++dark;
        }
        // A remainder of 0 means pure black or full white, so this counts just the blended greys.
        for (int y = 0; y < 44; ++y)
            for (int x = cell * 44; x < (cell + 1) * 44; ++x)
                if (RedOf(face.Pixel(x, y)) % 255 != 0) ++smoothed;
        EXPECT_EQ(dark, across[cell]) << "cell " << cell;
        EXPECT_GT(smoothed, 0) << "the edge of disc " << cell << " is smoothed";
        EXPECT_EQ(face.Pixel(cell * 44 + 21, 21), MakeColor32(0, 0, 0));
        EXPECT_EQ(face.Pixel(cell * 44, 0), MakeColor32(255, 255, 255));
        // The middle of a cell is the corner between pixels 21 and 22. A half turn about it takes
        // 15 to 28 and 22 to 21, as each pair adds up to 43.
        EXPECT_EQ(face.Pixel(cell * 44 + 15, 22), face.Pixel(cell * 44 + 28, 21)) << "symmetric";
    }
}

TEST(PenPickers, TheGreyVariantKeepsTheFaceInMidGreys) {
    const Bitmap32 face = MakeColorPickerFace();
    const Bitmap32 grey = GreyVariant(face);
    ASSERT_EQ(grey.Width(), face.Width());
    ASSERT_EQ(grey.Height(), face.Height());
    for (int y = 0; y < grey.Height(); ++y)
        for (int x = 0; x < grey.Width(); ++x) {
            const Color32 c = grey.Pixel(x, y);
            ASSERT_TRUE(RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c)) << x << ", " << y;
            // Black is lifted to 96 and white lowered to 192, so the other colours must land
            // between these bounds.
            ASSERT_GE(RedOf(c), 96);
            ASSERT_LE(RedOf(c), 192);
        }
    EXPECT_EQ(grey.Pixel(0, 0), MakeColor32(96, 96, 96)) << "black";
    EXPECT_EQ(grey.Pixel(0, 22), MakeColor32(192, 192, 192)) << "white";
    EXPECT_LT(RedOf(grey.Pixel(66, 22)), RedOf(grey.Pixel(22, 22))) << "blue darker than yellow";
    EXPECT_EQ(GreyVariant(MakeWidthPickerFace()).Pixel(0, 0), MakeColor32(192, 192, 192))
        << "the width cells on grey ground";
}

}  // namespace
