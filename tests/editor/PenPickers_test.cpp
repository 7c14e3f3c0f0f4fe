#include "editor/PenPickers.h"

#include "editor/PenRasterizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PenPickers, KeypadPlusFromTheStartGivesWidths10Then1Then3) {
    int32_t index = 1;  // the start value
    std::vector<int> widths;
    for (int press = 0; press < 3; ++press) {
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
    EXPECT_EQ(WidthIndexAt(131), 2);
    EXPECT_EQ(StrokeWidth(WidthIndexAt(131)), 10);
    EXPECT_EQ(WidthIndexAt(43), 0);
    EXPECT_EQ(WidthIndexAt(44), 1);
}

TEST(PenPickers, ClicksOffTheGridCountAsTheNearestCell) {
    EXPECT_EQ(ColorCellAt(-1, -1), (PickerCell{0, 0}));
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
    EXPECT_EQ(ColorMarkerRect({3, 1}), (Rect{74, 30, 80, 36}));
    EXPECT_EQ(WidthMarkerRect(0), (Rect{0, 0, 44, 44}));
    EXPECT_EQ(WidthMarkerRect(2), (Rect{88, 0, 132, 44}));
}

}  // namespace
