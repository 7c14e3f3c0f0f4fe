#pragma once

#include "core/Rect.h"

#include <cstdint>

// The mapping between view pixels (where the mouse is) and picture pixels (what the
// selection and the strokes are stored in). The picture is scaled to fit the view with its
// aspect ratio kept and centred. Nothing is cached: every call works from the four sizes,
// so the mapping follows resizes and picture changes at once.
//
// The picture must not be empty. Results that do not fit in 32 bits saturate at the
// limits of int32_t instead of overflowing.

enum class Axis { Horizontal = 0, Vertical = 1 };

struct ViewGeometry {
    int32_t ViewWidth = 0;
    int32_t ViewHeight = 0;
    int32_t PictureWidth = 0;
    int32_t PictureHeight = 0;
    friend bool operator==(const ViewGeometry&, const ViewGeometry&) = default;
};

// The smaller of ViewWidth / PictureWidth and ViewHeight / PictureHeight, each quotient
// formed in extended precision and then held in single precision.
float ViewScale(const ViewGeometry& geometry);

// The view pixels covered by the picture: its scaled size truncated toward zero, centred
// with halves that truncate too. Often one pixel short of the view on the limiting side.
Rect ImageRectInView(const ViewGeometry& geometry);

// floor(v * scale) plus the picture rectangle's Left or Top.
int32_t ImageToView(const ViewGeometry& geometry, int32_t v, Axis axis);

// floor((v - offset) / scale), offset being the picture rectangle's Left or Top. Not
// clipped: the margins give negative coordinates or coordinates past the picture.
int32_t ViewToImage(const ViewGeometry& geometry, int32_t v, Axis axis);

// The same arithmetic with the factor and the offset already worked out, for loops that
// map many coordinates of one paint.
int32_t ViewToImage(int32_t v, int32_t offset, float scale);

// Normalises the picture rectangle (left, top, right, bottom), given in any order, and maps
// its corners with ImageToView.
Rect ImageRectToView(const ViewGeometry& geometry, int32_t left, int32_t top, int32_t right,
                     int32_t bottom);

// ImageRectToView applied to the selection.
Rect SelectionRectInView(const ViewGeometry& geometry, const Rect& selection);
