#include "editor/PenPickers.h"

#include <algorithm>

namespace {

constexpr Color32 kPalette[kColorRows][kColorColumns] = {
    {MakeColor32(0, 0, 0), MakeColor32(255, 0, 0), MakeColor32(0, 255, 0),
     MakeColor32(0, 255, 255)},
    {MakeColor32(255, 255, 255), MakeColor32(255, 255, 0), MakeColor32(0, 0, 255),
     MakeColor32(255, 0, 255)},
};

PickerCell InsideGrid(PickerCell cell) {
    return {std::clamp(cell.Column, 0, kColorColumns - 1), std::clamp(cell.Row, 0, kColorRows - 1)};
}

int32_t InsideWidths(int32_t widthIndex) { return std::clamp(widthIndex, 0, kWidthCells - 1); }

// Floor division, so that a point left of or above a picker counts as its first cell.
int CellOf(int v, int cellSize) { return v >= 0 ? v / cellSize : -1; }

}  // namespace

Color32 ColorOfCell(PickerCell cell) {
    const PickerCell c = InsideGrid(cell);
    return kPalette[c.Row][c.Column];
}

PickerCell ColorCellAt(int x, int y) {
    return InsideGrid({CellOf(x, kColorCellSize), CellOf(y, kColorCellSize)});
}

int32_t WidthIndexAt(int x) { return InsideWidths(CellOf(x, kWidthCellSize)); }

int32_t NextWidthIndex(int32_t widthIndex) {
    return InsideWidths(widthIndex) == kWidthCells - 1 ? 0 : InsideWidths(widthIndex) + 1;
}

int32_t PreviousWidthIndex(int32_t widthIndex) {
    return InsideWidths(widthIndex) == 0 ? kWidthCells - 1 : InsideWidths(widthIndex) - 1;
}

PickerCell NextColorCell(PickerCell cell) {
    const PickerCell c = InsideGrid(cell);
    if (c.Column < kColorColumns - 1) return {c.Column + 1, c.Row};
    return {0, 1 - c.Row};
}

PickerCell PreviousColorCell(PickerCell cell) {
    const PickerCell c = InsideGrid(cell);
    if (c.Column > 0) return {c.Column - 1, c.Row};
    return {kColorColumns - 1, 1 - c.Row};
}

Rect ColorMarkerRect(PickerCell cell) {
    const PickerCell c = InsideGrid(cell);
    return {c.Column * kColorCellSize + 8, c.Row * kColorCellSize + 8,
            (c.Column + 1) * kColorCellSize - 8, (c.Row + 1) * kColorCellSize - 8};
}

Rect WidthMarkerRect(int32_t widthIndex) {
    const int32_t i = InsideWidths(widthIndex);
    return {i * kWidthCellSize, 0, (i + 1) * kWidthCellSize, kWidthCellSize};
}

Bitmap32 MakeColorPickerFace() {
    Bitmap32 face(kColorColumns * kColorCellSize, kColorRows * kColorCellSize);
    for (int y = 0; y < face.Height(); ++y) {
        for (int x = 0; x < face.Width(); ++x) face.Pixel(x, y) = ColorOfCell(ColorCellAt(x, y));
    }
    return face;
}
