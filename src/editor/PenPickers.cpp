/*
 * Maps points and key steps to picker cells, and computes the pickers' faces and markers pixel by
 * pixel. Cell indexes are clamped before they reach a table or a rectangle, so a point or index
 * out of range ends up in the nearest cell. The faces are built through the same functions that
 * locate a press, which keeps the drawn cells and the pressed cells in step. Both markers go
 * through XorShape, which takes its shape as a yes-or-no test on a pixel.
 */
#include "editor/PenPickers.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by row first, then by column.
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

constexpr Color32 kXorWhite = 0x00FFFFFFu;  // leaves alpha alone
constexpr double kDiscDiameters[kWidthCells] = {4, 8, 12};

uint8_t Grey(double level) {
    // The clamp comes before the cast because a level above 255 would otherwise wrap round to a
    // dark grey.
    return static_cast<uint8_t>(std::lround(std::clamp(level, 0.0, 255.0)));
}

// How much of the pixel (x, y) a disc of `diameter` centred at (cx, cy) covers: the
// distance of the pixel's centre from the rim, within half a pixel, taken as coverage.
double DiscCoverage(int x, int y, double cx, double cy, double diameter) {
    // For the disc of diameter 4 centred at (22, 22), pixel (23, 21) has its centre 1.58 away and
    // gets 2 - 1.58 + 0.5 = 0.92, while pixel (24, 21) is 2.55 away and is clamped to 0.
    const double distance = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    return std::clamp(diameter / 2 - distance + 0.5, 0.0, 1.0);
}

// Whether the centre of the pixel (x, y) lies inside the ellipse inscribed in `r`.
bool InEllipse(const Rect& r, int64_t x, int64_t y) {
    const double rx = r.Width() / 2.0, ry = r.Height() / 2.0;
    // Dividing by the half axes turns the ellipse into a unit circle. In the 6 x 6 colour marker a
    // corner pixel gives 0.69 + 0.69 and falls outside; the pixel beside it gives 0.25 + 0.69 and
    // stays inside.
    const double dx = (x + 0.5 - r.Left - rx) / rx, dy = (y + 0.5 - r.Top - ry) / ry;
    return dx * dx + dy * dy < 1.0;
}

// XORs `outline` onto the pixels of `r` for which `inside` holds and one of whose four
// neighbours it does not hold for, and `brush` onto the other pixels for which it holds.
template <typename Inside>
void XorShape(Bitmap32& face, const Rect& r, Inside inside, Color32 outline, Color32 brush) {
    // Clipping limits only the pixels that are written. The edge test below still asks about
    // neighbours beyond the face, so a shape cut off by the border gets no extra outline there.
    const Rect visible{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, face.Width()),
                       std::min(r.Bottom, face.Height())};
    for (int y = visible.Top; y < visible.Bottom; ++y) {
        for (int x = visible.Left; x < visible.Right; ++x) {
            if (!inside(x, y)) continue;
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            // The mask applies to the brush as well, whose alpha would otherwise flip that of the
            // face. Over a red cell the white outline comes out cyan.
            face.Pixel(x, y) ^= (edge ? outline : brush) & kXorWhite;
        }
    }
}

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
    // Clamping before the comparison makes an index of 7 count as 2, so it steps on to 0.
    return InsideWidths(widthIndex) == kWidthCells - 1 ? 0 : InsideWidths(widthIndex) + 1;
}

int32_t PreviousWidthIndex(int32_t widthIndex) {
    return InsideWidths(widthIndex) == 0 ? kWidthCells - 1 : InsideWidths(widthIndex) - 1;
}

PickerCell NextColorCell(PickerCell cell) {
    const PickerCell c = InsideGrid(cell);
    if (c.Column < kColorColumns - 1) return {c.Column + 1, c.Row};
    // 1 - Row names the other row only because there are exactly two: {3, 0} leads to {0, 1}, and
    // {3, 1} back to {0, 0}.
    return {0, 1 - c.Row};
}

PickerCell PreviousColorCell(PickerCell cell) {
    const PickerCell c = InsideGrid(cell);
    if (c.Column > 0) return {c.Column - 1, c.Row};
    return {kColorColumns - 1, 1 - c.Row};
}

Rect ColorMarkerRect(PickerCell cell) {
    const PickerCell c = InsideGrid(cell);
    // A margin of 8 on each side leaves 22 - 16 = 6 pixels. Cell {2, 1} gives x from 52 up to 58
    // and y from 30 up to 36, the upper ends excluded.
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

Bitmap32 MakeWidthPickerFace() {
    Bitmap32 face(kWidthCells * kWidthCellSize, kWidthCellSize);
    for (int y = 0; y < face.Height(); ++y) {
        for (int x = 0; x < face.Width(); ++x) {
            const int cell = WidthIndexAt(x);
            const double cx = cell * kWidthCellSize + kWidthCellSize / 2.0;
            // Only the disc of the pixel's own cell is measured, which is enough because the
            // widest disc, 12, stays well within its 44 pixels.
            const double ink = DiscCoverage(x, y, cx, kWidthCellSize / 2.0, kDiscDiameters[cell]);
            const uint8_t level = Grey(255.0 * (1.0 - ink));
            face.Pixel(x, y) = MakeColor32(level, level, level);
        }
    }
    return face;
}

Bitmap32 GreyVariant(const Bitmap32& face) {
    Bitmap32 grey = face;
    for (int y = 0; y < grey.Height(); ++y) {
        for (Color32* p = grey.Row(y); p != grey.Row(y) + grey.Width(); ++p) {
            const double brightness = 0.299 * RedOf(*p) + 0.587 * GreenOf(*p) + 0.114 * BlueOf(*p);
            // The three weights add up to 1, so brightness runs from 0 to 255 and the level from
            // 96 to 192. Pure red has brightness 76.2 and becomes 125.
            const uint8_t level = Grey(96.0 + brightness * 96.0 / 255.0);
            *p = MakeColor32(level, level, level, AlphaOf(*p));
        }
    }
    return grey;
}

void XorColorMarker(Bitmap32& face, PickerCell cell, Color32 brush) {
    const Rect r = ColorMarkerRect(cell);
    XorShape(
        face, r, [&r](int x, int y) { return InEllipse(r, x, y); }, kXorWhite, brush);
}

void XorWidthMarker(Bitmap32& face, int32_t widthIndex, Color32 brush) {
    const Rect r = WidthMarkerRect(widthIndex);
    // The test must check the bounds itself, since XorShape also asks about pixels just outside
    // the rectangle. Their failing is what makes the outline a frame one pixel wide along the
    // cell's inner border.
    XorShape(
        face, r,
        [&r](int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; },
        kXorWhite, brush);
}
