#pragma once

#include "core/Bitmap32.h"
#include "core/Rect.h"

#include <cstdint>

// The draw tool's solid pen on the picture, pixel-exact.
//
// Width 1: the line covers its start pixel and every pixel up to, but not including, its
// end pixel. It steps one pixel at a time along the longer axis; on the shorter axis it
// takes the pixel nearest the ideal line, and of two equally near pixels the one nearer
// the start.
//
// Width 2 and more: a round pen of that diameter swept along the segment, which gives
// round ends and round joins between the segments of a stroke. A pixel is painted when
// its centre lies at a distance of less than width / 2 from the path of the pen's
// centre. The path runs from the centre of the start pixel to the centre of the end pixel
// for odd widths, and between the top-left corners of those pixels for even widths, so
// that a horizontal or vertical line is exactly `width` pixels thick either way. The pen
// of width 3 covers 3 x 3 pixels, the pen of width 10 a disc whose rows are 4, 8, 8, 10,
// 10, 10, 10, 8, 8 and 4 pixels long.
//
// A segment whose ends coincide paints nothing, whatever the width. End points may lie
// anywhere in the 32-bit range: only the pixels inside the picture are visited, and the
// arithmetic is exact (64- and 128-bit integers), so a clipped segment paints the same
// pixels inside the picture as a walk of the whole segment would.

// Wider pens are limited to this width; the draw tool uses at most 10.
constexpr int kMaxPenWidth = 1 << 16;

// The pen width for the width picker's cell: 1, 3, and 10 for any other index.
int StrokeWidth(int32_t widthIndex);

// Draws a line from `from` to `to` in `color`, `width` pixels wide (clamped to
// 1 ... kMaxPenWidth), clipped to the picture.
void DrawPenLine(Bitmap32& picture, Point from, Point to, Color32 color, int width);

// Sets the one pixel at `at` when it lies inside the picture.
void SetPixelClipped(Bitmap32& picture, Point at, Color32 color);

// One move of a stroke: the line from the previous point to the new one, then the new
// point's own pixel, which a line of width 1 leaves out (and a segment of no length too).
void PaintStrokeSegment(Bitmap32& picture, Point from, Point to, Color32 color, int width);

// A rectangle of picture pixels that holds every pixel PaintStrokeSegment paints for these
// arguments, little larger than the pen's sweep; not clipped to any picture.
Rect StrokeSegmentBounds(Point from, Point to, int width);
