#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"

#include <cstdint>

// The draw tool's colour picker (two rows of four 22 x 22 colour cells) and width picker
// (three 44 x 44 cells for the widths 1, 3 and 10), as numbers: the main window only wires
// clicks, keys and paints to these.

struct PickerCell {
    int32_t Column = 0;  // 0 ... 3
    int32_t Row = 0;     // 0 ... 1
    friend bool operator==(const PickerCell&, const PickerCell&) = default;
};

constexpr int kColorCellSize = 22;
constexpr int kColorColumns = 4;
constexpr int kColorRows = 2;
constexpr int kWidthCellSize = 44;
constexpr int kWidthCells = 3;

// Black, red, green, cyan on the first row; white, yellow, blue, magenta on the second;
// opaque. A cell outside the grid counts as the nearest cell inside it.
Color32 ColorOfCell(PickerCell cell);

// The cell under a point of the colour picker, (x div 22, y div 22), kept inside the grid.
PickerCell ColorCellAt(int x, int y);

// The width cell under an x of the width picker, x div 44, kept inside 0 ... 2.
int32_t WidthIndexAt(int x);

// Keypad + and -: the next and the previous width, cycling 0, 1, 2.
int32_t NextWidthIndex(int32_t widthIndex);
int32_t PreviousWidthIndex(int32_t widthIndex);

// Keypad * and /: the next and the previous colour, column by column, and from the end of
// a row to the other row, so that the eight cells form one cycle.
PickerCell NextColorCell(PickerCell cell);
PickerCell PreviousColorCell(PickerCell cell);

// The markers, in the pickers' own pixels: a circle of 6 pixels in the middle of the
// chosen colour cell, and the whole chosen width cell. Both are drawn in XOR white.
Rect ColorMarkerRect(PickerCell cell);
Rect WidthMarkerRect(int32_t widthIndex);

// The colour picker's face, 88 x 44: each cell filled with its colour.
Bitmap32 MakeColorPickerFace();

// The width picker's face, 132 x 44: white, with a black disc with smoothed edges in the
// middle of each cell, 4, 8 and 12 pixels across for the widths 1, 3 and 10.
Bitmap32 MakeWidthPickerFace();

// The same face in shades of grey, as a picker shows it while disabled: each pixel's
// brightness mapped into a narrower band of mid greys.
Bitmap32 GreyVariant(const Bitmap32& face);

// The markers painted over a fresh face: the outline XORed with white and the inside
// with `brush`, the colour of the picker's own ground. The colour marker is the circle
// of ColorMarkerRect, the width marker the whole cell of WidthMarkerRect.
void XorColorMarker(Bitmap32& face, PickerCell cell, Color32 brush);
void XorWidthMarker(Bitmap32& face, int32_t widthIndex, Color32 brush);
